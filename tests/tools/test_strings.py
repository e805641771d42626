"""The string compiler."""

import struct
from pathlib import Path

import pytest

from tools import po, strings, translations
from tools.common import ToolError

ENGLISH = r"""
#. id: 1
msgctxt "LanguageName"
msgid "English"
msgstr ""

#. id: 600
msgctxt "Progress"
msgid "%s: "
"%02d%%\r\n"
msgstr ""

msgctxt "Cancel"
msgid "Cancel"
msgstr ""

#. verbatim
msgctxt "Product"
msgid "Vorlan"
msgstr ""
"""


def entry(name: str, english: str, translated: str = "", comment: str = "") -> str:
    return f'\n{comment}\nmsgctxt "{name}"\nmsgid "{english}"\nmsgstr "{translated}"\n'


def compile_french(folder: Path, english: str = ENGLISH, french: str = "", strict: bool = False) -> dict[int, str]:
    """What the firmware would find in the French package."""
    (folder / "en-US.po").write_text(english)
    (folder / "fr-FR.po").write_text(french)
    (package,) = translations.string_packages(strings.read_texts(folder), folder, strict, ["fr-FR"])
    size_and_type, _, position = struct.unpack_from("<III", package)
    assert size_and_type == 4 << 24 | len(package) and package[46:position] == b"fr-FR\0"
    found, next_id = {}, 1
    while block := package[position]:
        if block == 0x21:
            next_id += struct.unpack_from("<H", package, position + 1)[0]
            position += 3
        else:
            found[next_id] = package[position + 1 :].decode("utf-16-le", "ignore").split("\0")[0]
            position += 3 + 2 * len(found[next_id])
            next_id += 1
    return found


def test_sparse_ids_and_english_for_what_is_missing_fuzzy_or_outdated(tmp_path):
    french = entry("LanguageName", "English", "Français") + entry("Cancel", "Cancel", "Annuler", "#, fuzzy")
    french += entry("Product", "An older text", "Autre")
    assert compile_french(tmp_path, french=french) == {
        1: "Français",
        600: "%s: %02d%%\r\n",
        601: "Cancel",
        602: "Vorlan",
    }


def test_strict_wants_every_text_that_has_words_and_names_each_that_is_missing(tmp_path):
    french = entry("LanguageName", "English", "Français")
    with pytest.raises(ToolError) as raised:
        compile_french(tmp_path, english=ENGLISH + entry("Close", "Close"), french=french, strict=True)
    assert str(raised.value).splitlines() == [
        f"{tmp_path}/en-US.po:14: error: 'Cancel' is not translated in fr-FR.po",
        f"{tmp_path}/en-US.po:24: error: 'Close' is not translated in fr-FR.po",
    ]
    assert compile_french(tmp_path, french=french + entry("Cancel", "Cancel", "Annuler"), strict=True)[601] == "Annuler"


def test_a_percent_sign_that_prints_as_it_stands_is_no_argument(tmp_path):
    french = entry("Progress", r"%s: %02d%%\r\n", r"%s : 100 % + %02d %%\r\n")
    assert compile_french(tmp_path, french=french)[600] == "%s : 100 % + %02d %%\r\n"


def test_updating_adds_what_is_missing_and_leaves_the_rest_as_it_was_written(tmp_path):
    kept = '# Dialogs\n\n#. The button.\nmsgctxt "Cancel"\nmsgid "Cancel"\nmsgstr "Annuler"\n'
    compile_french(tmp_path, french=kept + entry("Gone", "Gone", "Parti", "#. A note that goes with it."))
    translations.update_catalogues(strings.read_texts(tmp_path), tmp_path)
    assert (tmp_path / "fr-FR.po").read_text() == kept + '\nmsgctxt "LanguageName"\nmsgid "English"\nmsgstr ""\n'

    translations.update_catalogues(strings.read_texts(tmp_path), tmp_path)
    assert (tmp_path / "fr-FR.po").read_text().count("LanguageName") == 1


@pytest.mark.parametrize(
    "english, french, error",
    [
        (entry("Other", "x", comment="#. id: 600"), "", "en-US.po:24: .*id 600 is taken by 'Progress'"),
        (entry("Other", "x", comment="#. id: 65535"), "", "en-US.po:24: .*not between"),
        (entry("Cancel", "x"), "", "en-US.po:24: .*already declared at .*:14"),
        (entry("not a name", "x"), "", "en-US.po:24: .*PascalCase"),
        (entry("Face", "\U0001f600"), "", "en-US.po:24: .*U\\+1F600"),
        ('msgctxt "Cut"\nmsgid "x"\n', "", "en-US.po:22: .*not complete"),
        ('msgctxt "A"\nmsgid "x"\nmsgctxt "B"\n', "", "en-US.po:23: .*out of place"),
        ("", entry("Progress", r"%s: %02d%%\r\n", "%02d %s"), "fr-FR.po:4: .*format arguments"),
        ("", entry("Cancel", "Cancel", "%s"), "fr-FR.po:4: .*format arguments"),
        # Whatever the printer would take as an argument counts, flags and all.
        ("", entry("Cancel", "Cancel", "Annuler %Lx"), "fr-FR.po:4: .*format arguments"),
        ("", entry("Progress", r"%s: %02d%%\r\n", r"%.*s : %02d %%\r\n"), "fr-FR.po:4: .*format arguments"),
        ("", entry("Progress", r"%s: %02d%%\r\n", r"%s : %2d %%\r\n"), "fr-FR.po:4: .*format arguments"),
        ("", entry("Progress", r"%s: %02d%%\r\n", r"%-s : %02d %%\r\n"), "fr-FR.po:4: .*format arguments"),
    ],
)
def test_bad_input_is_reported_with_its_line(tmp_path, english, french, error):
    with pytest.raises(ToolError, match=error):
        compile_french(tmp_path, ENGLISH + english, french)
