"""Gives English texts their string ids, and their translations from a folder of LANGUAGE.po catalogues."""

import re
from dataclasses import dataclass
from pathlib import Path

from tools import hii, po
from tools.common import Place, ToolError, ToolErrors, read_lines, write_if_changed

SOURCE_LANGUAGE = "en-US"
LANGUAGES = (SOURCE_LANGUAGE, "fr-FR", "zh-cht", "chs", "ja-JP", "de-DE", "es-ES", "ru-RU", "ko-KR")

_LAST_STRING_ID = 0xFFFE  # 0 and 0xFFFF both mean "no string"
# What platform/uefi/text/print.cpp takes as one argument: flags '-' then '0', a width and a precision (each may be '*',
# which takes an argument of its own), size prefixes, and a conversion. Anything else after '%' prints as it stands.
_FORMAT_ARGUMENT = re.compile(r"%%|%-?0?(?:\*|\d*)(?:\.(?:\*|\d*))?[lL]*[diuxXpcsSagr]")


@dataclass
class Text:
    place: Place
    english: str
    name: str | None = None  # the msgctxt
    id: int | None = None
    verbatim: bool = False  # the same in every language: a product name, a unit
    notes: tuple[str, ...] = ()  # for the translator

    @property
    def key(self) -> tuple[str | None, str]:
        return self.name, self.english

    @property
    def translatable(self) -> bool:
        return not self.verbatim and any(map(str.isalpha, _FORMAT_ARGUMENT.sub("", self.english)))


def assign_ids(texts: list[Text]) -> None:
    """Checks the fixed ids, and numbers the other texts from the highest of them on."""
    owners: dict[int, Text] = {}
    for text in texts:
        if text.id is None:
            continue
        if not 1 <= text.id <= _LAST_STRING_ID:
            raise ToolError(text.place, f"id {text.id} is not between 1 and {_LAST_STRING_ID}")
        if (owner := owners.setdefault(text.id, text)) is not text:
            raise ToolError(text.place, f"id {text.id} is taken by {owner.name or owner.english!r} at {owner.place}")
    last_id = max(owners, default=hii.LANGUAGE_NAME_ID)
    for text in texts:
        if text.id is None:
            text.id = last_id = last_id + 1
            if last_id > _LAST_STRING_ID:
                raise ToolError(text.place, "no string id is left for this text")


def catalogue_path(folder: Path, language: str) -> Path:
    return folder / f"{language}.po"


def _format_arguments(text: str) -> list[str]:
    return [argument for argument in _FORMAT_ARGUMENT.findall(text) if argument != "%%"]


def _read_catalogue(path: Path) -> dict[tuple[str | None, str], po.Entry]:
    entries = {}
    for entry in po.read(path) if path.exists() else []:
        if (first := entries.setdefault((entry.msgctxt, entry.msgid), entry)) is not entry:
            raise ToolError(entry.place, f"this text is already translated at {first.place}")
    return entries


def _translate(texts: list[Text], folder: Path, language: str) -> tuple[dict[int, str], list[tuple[Place, str]]]:
    """The texts by id in one language, English standing in for a missing translation; and what is missing."""
    if language == SOURCE_LANGUAGE:
        return {text.id: text.english for text in texts}, []
    path = catalogue_path(folder, language)
    catalogue = _read_catalogue(path)
    strings, missing = {}, []
    for text in texts:
        entry = catalogue.get(text.key)
        if entry and entry.msgstr and not entry.fuzzy:
            # The print routine takes its arguments in order, and trusts the format.
            wanted, found = _format_arguments(text.english), _format_arguments(entry.msgstr)
            if wanted != found:
                raise ToolError(entry.place, f"the format arguments are {found}, but {wanted} in English")
            strings[text.id] = entry.msgstr
        else:
            if text.translatable:
                missing.append((entry.place if entry else text.place, f"{text.english!r} is not translated in {path.name}"))
            strings[text.id] = text.english
    return strings, missing


def translate(texts: list[Text], folder: Path, language: str, strict: bool = False) -> dict[int, str]:
    """The texts by id in one language. English stands in for a missing translation, unless `strict`."""
    return _translated(texts, folder, [language], strict)[0]


def _translated(texts: list[Text], folder: Path, languages, strict: bool) -> list[dict[int, str]]:
    """Every language's texts; when `strict`, each text that any language lacks fails, all of them at once."""
    results = [_translate(texts, folder, language) for language in languages]
    missing = [each for _, missing in results for each in missing]
    if strict and missing:
        raise ToolErrors(missing)
    return [strings for strings, _ in results]


def string_packages(texts: list[Text], folder: Path, strict: bool = False, languages=LANGUAGES) -> list[bytes]:
    strings = _translated(texts, folder, languages, strict)
    return [hii.string_package(language, each) for language, each in zip(languages, strings)]


def update_catalogues(texts: list[Text], folder: Path) -> None:
    """Adds an empty entry for every text that a translation lacks, at its end, and takes out the entries of texts
    that are gone. Everything else stays as it was written: the order, the headings and the translators' notes."""
    for language in LANGUAGES[1:]:
        path = catalogue_path(folder, language)
        wanted: dict[tuple[str | None, str], Text] = {}
        for text in texts:
            if text.translatable:
                wanted.setdefault(text.key, text)
        if not path.exists():
            entries = [po.Entry(text.place, text.name, text.english, notes=list(text.notes)) for text in wanted.values()]
            write_if_changed(path, po.render(language, entries))
            continue
        lines = _lines_without_entries_of(path, set(_read_catalogue(path)) - set(wanted))
        known = _read_catalogue(path)
        for key, text in wanted.items():
            if key not in known:
                lines += ["", *po.render_entry(po.Entry(text.place, text.name, text.english, notes=list(text.notes)))]
        write_if_changed(path, "".join(line + "\n" for line in lines))


def _lines_without_entries_of(path: Path, gone: set[tuple[str | None, str]]) -> list[str]:
    """The catalogue's lines, less those of the entries with these keys and the blank line before each."""
    kept: list[str] = []
    block: list[tuple[Place, str]] = []  # the lines of the entry being read

    def close_block() -> None:
        entries = po.parse(block)
        if not (len(entries) == 1 and (entries[0].msgctxt, entries[0].msgid) in gone):
            kept.extend(line for _, line in block)
        elif kept and not kept[-1].strip():
            kept.pop()
        block.clear()

    for place, line in read_lines(path):
        if po.is_entry_line(line):
            block.append((place, line))
            continue
        if block:
            close_block()
        kept.append(line)
    if block:
        close_block()
    return kept
