"""Compiles the driver's string catalogues into an HII package list and a header of their ids.

en-US.po declares the texts; the other catalogues of the folder translate them:

    #. id: 591              optional; without it the text gets a free id
    #. verbatim             optional; the text needs no translation
    msgctxt "UpdateTitle"   the name: Str::UpdateTitle
    msgid "Firmware update"
    msgstr ""
"""

import argparse
import re
from pathlib import Path

from tools import hii, po, translations
from tools.common import ToolError, run_tool, write_depfile, write_if_changed
from tools.translations import LANGUAGES, SOURCE_LANGUAGE, Text

DRIVER_PACKAGE_LIST_GUID = "6F0C2B7E-51D4-4A38-9E63-B2A47C19D805"

_NAME = re.compile(r"[A-Z][A-Za-z0-9]*")
_FIXED_ID = re.compile(r"id:\s*(.*)")


def _declared_text(entry: po.Entry) -> Text:
    if not _NAME.fullmatch(entry.msgctxt or ""):
        raise ToolError(entry.place, "the text needs a PascalCase name as its msgctxt")
    if entry.msgstr:
        raise ToolError(entry.place, "the English text is the msgid; leave msgstr empty")
    text = Text(entry.place, entry.msgid, entry.msgctxt)
    for note in entry.notes:
        if match := _FIXED_ID.fullmatch(note):
            try:
                text.id = int(match[1], 0)
            except ValueError:
                raise ToolError(entry.place, f"the id {match[1]!r} is not a number") from None
        elif note == "verbatim":
            text.verbatim = True
        else:
            text.notes += (note,)
    return text


def read_texts(folder: Path) -> list[Text]:
    """The texts that the folder's English catalogue declares, each with its id."""
    named: dict[str, Text] = {}
    for entry in po.read(translations.catalogue_path(folder, SOURCE_LANGUAGE)):
        text = _declared_text(entry)
        if (first := named.setdefault(text.name, text)) is not text:
            raise ToolError(text.place, f"{text.name} is already declared at {first.place}")
    texts = list(named.values())
    translations.assign_ids(texts)
    return texts


def render_header(texts: list[Text]) -> str:
    constants = "".join(f"inline constexpr EFI_STRING_ID {text.name} = {text.id};\n" for text in texts)
    return (
        "// The ids of the driver's texts. Generated from en-US.po by tools/strings.py; do not edit.\n"
        '#pragma once\n\n#include "platform/uefi/base.h"\n\n'
        f"namespace Str {{\n\n{constants}\n}}  // namespace Str\n"
    )


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", type=Path, help="holds one LANGUAGE.po for each language")
    parser.add_argument("--header", type=Path, help="the C++ header to write")
    parser.add_argument("--package-list", type=Path, help="the HII package list to write")
    parser.add_argument("--depfile", type=Path, help="the list of inputs to write, for the build system")
    parser.add_argument("--strict", action="store_true", help="fail on a text that is not translated")
    parser.add_argument("--update", action="store_true", help="first list the current texts in every translation")
    options = parser.parse_args()

    texts = read_texts(options.folder)
    if options.update:
        translations.update_catalogues(texts, options.folder)
    packages = translations.string_packages(texts, options.folder, options.strict)
    if options.header:
        write_if_changed(options.header, render_header(texts))
    if options.package_list:
        write_if_changed(options.package_list, hii.package_list(DRIVER_PACKAGE_LIST_GUID, packages))
    if options.depfile:
        catalogues = (translations.catalogue_path(options.folder, language) for language in LANGUAGES)
        write_depfile(options.depfile, options.header or options.package_list, filter(Path.exists, catalogues))


if __name__ == "__main__":
    run_tool(main)
