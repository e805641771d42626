"""Compiles a forms source. The output folder gets:

    packages.hii      the HII package list: the forms, and their strings in every language
    setup_data.bin    the driver's setup data
    stores.h          the stores' layouts, and the named forms, questions and texts
    default_stores.h  the stores' first contents
    stores.json       layouts and first contents, for tests
"""

import argparse
from pathlib import Path

from tools import hii, translations
from tools.common import run_tool, write_depfile, write_if_changed
from tools.forms import blob, headers, ifr
from tools.forms.reader import read_form_set
from tools.forms.syntax import Source


def main(arguments: list[str] | None = None) -> None:
    parser = argparse.ArgumentParser("tools.forms", description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("source", type=Path)
    parser.add_argument("--output", type=Path, help="the folder to write to")
    parser.add_argument("--namespace", default="Board", help="of the headers")
    parser.add_argument("--translations", type=Path, help="the folder of the catalogues; without one, English only")
    parser.add_argument("--strict", action="store_true", help="fail on a text that is not translated")
    parser.add_argument("--update", action="store_true", help="first list the current texts in every catalogue")
    options = parser.parse_args(arguments)

    source = Source(options.source)
    form_set = read_form_set(source.root)
    folder = options.translations or options.source.parent
    languages = translations.LANGUAGES if options.translations else [translations.SOURCE_LANGUAGE]
    if options.update:
        translations.update_catalogues(form_set.texts, folder)
    strings = translations.string_packages(form_set.texts, folder, options.strict, languages)
    outputs = {
        "packages.hii": hii.package_list(form_set.guid, [hii.forms_package(ifr.encode(form_set)), *strings]),
        "setup_data.bin": blob.encode(form_set),
        "stores.h": headers.layouts(form_set, options.namespace),
        "default_stores.h": headers.default_stores(form_set, options.namespace),
        "stores.json": headers.description(form_set),
    }
    if options.output:
        for name, content in outputs.items():
            write_if_changed(options.output / name, content)
        catalogues = filter(Path.exists, (translations.catalogue_path(folder, language) for language in languages))
        inputs = [*source.files, *map(Path, form_set.contracts.headers), *catalogues]
        write_depfile(options.output / "forms.d", options.output / "packages.hii", inputs)


if __name__ == "__main__":
    run_tool(main)
