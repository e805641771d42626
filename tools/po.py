"""Reads and writes gettext PO catalogues."""

import re
from collections.abc import Iterable
from dataclasses import dataclass, field
from pathlib import Path

from tools.common import Place, ToolError, read_lines

_FIELD = re.compile(r"(msgctxt|msgid|msgstr)\s+(.*)")
_QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')
_ESCAPE = re.compile(r"\\(x[0-9A-Fa-f]{1,2}|[0-7]{1,3}|.)")
_ESCAPES = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\"}
_LAST_UCS2_CODE = 0xFFFF


@dataclass
class Entry:
    place: Place
    msgctxt: str | None = None
    msgid: str | None = None
    msgstr: str | None = None
    notes: list[str] = field(default_factory=list)  # the "#." comments
    fuzzy: bool = False


def unquote(place: Place, quoted: str) -> str:
    """The text of a C string literal. It must be one that an HII string can hold."""

    def unescape(match: re.Match) -> str:
        code = match[1]
        if code in _ESCAPES:
            return _ESCAPES[code]
        if code[0] == "x" and len(code) > 1:
            return chr(int(code[1:], 16))
        if code[0] in "01234567":
            return chr(int(code, 8))
        raise ToolError(place, f"unknown escape \\{code}")

    match = _QUOTED.fullmatch(quoted)
    if not match:
        raise ToolError(place, "expected one text in double quotes")
    text = _ESCAPE.sub(unescape, match[1])
    for character in text:
        if not 0 < ord(character) <= _LAST_UCS2_CODE:
            raise ToolError(place, f"U+{ord(character):04X} cannot be part of a UCS-2 text")
    return text


def quote(text: str) -> str:
    names = {character: name for name, character in _ESCAPES.items()}

    def escape(character: str) -> str:
        if character in names:
            return "\\" + names[character]
        return f"\\{ord(character):03o}" if character < " " else character

    return '"' + "".join(map(escape, text)) + '"'


def read(path: Path) -> list[Entry]:
    """The entries of a catalogue, without its header."""
    return parse(read_lines(path))


def parse(lines: Iterable[tuple[Place, str]]) -> list[Entry]:
    """The entries of some lines of a catalogue, without its header."""
    entries: list[Entry] = []
    keyword = None  # the field that a continuation line adds to

    def open_entry(place: Place) -> Entry:
        if not entries or entries[-1].msgstr is not None:
            entries.append(Entry(place))
        return entries[-1]

    for place, line in lines:
        line = line.strip()
        if line.startswith("#."):
            open_entry(place).notes.append(line[2:].strip())
        elif line.startswith("#,"):
            open_entry(place).fuzzy |= "fuzzy" in line
        elif line.startswith("#~"):
            if entries and entries[-1].msgid is None:
                entries.pop()  # the comments so far belonged to this obsolete entry
        elif line.startswith('"') and keyword:
            setattr(entries[-1], keyword, getattr(entries[-1], keyword) + unquote(place, line))
            continue
        elif match := _FIELD.fullmatch(line):
            keyword = match[1]
            _set_field(open_entry(place), place, keyword, unquote(place, match[2]))
            continue
        elif line and not line.startswith("#"):
            raise ToolError(place, "expected msgctxt, msgid, msgstr or a comment")
        keyword = None

    if entries and entries[-1].msgstr is None:
        raise ToolError(entries[-1].place, "the entry is not complete")
    return [entry for entry in entries if entry.msgid or entry.msgctxt is not None]


def _set_field(entry: Entry, place: Place, keyword: str, text: str) -> None:
    if (keyword == "msgstr") != (entry.msgid is not None) or getattr(entry, keyword) is not None:
        raise ToolError(place, f"{keyword} is out of place: the order is msgctxt, msgid, msgstr")
    if keyword == "msgid":
        entry.place = place
    setattr(entry, keyword, text)


def render(language: str, entries: list[Entry]) -> str:
    headers = [
        "Project-Id-Version: Vorlan Setup",
        f"Language: {language}",
        "MIME-Version: 1.0",
        "Content-Type: text/plain; charset=UTF-8",
        "Content-Transfer-Encoding: 8bit",
    ]
    lines = ['msgid ""', 'msgstr ""', *(quote(header + "\n") for header in headers)]
    for entry in entries:
        lines += ["", *render_entry(entry)]
    return "\n".join(lines) + "\n"


def render_entry(entry: Entry) -> list[str]:
    lines = [f"#. {note}" for note in entry.notes]
    if entry.fuzzy:
        lines.append("#, fuzzy")
    if entry.msgctxt is not None:
        lines.append(f"msgctxt {quote(entry.msgctxt)}")
    return lines + [f"msgid {quote(entry.msgid)}", f"msgstr {quote(entry.msgstr or '')}"]


def is_entry_line(line: str) -> bool:
    """A line that belongs to an entry: its fields, their continuations, and the notes and flags above them. Other
    comments stand on their own, such as the headings that group a catalogue's entries."""
    return line.lstrip().startswith(("#.", "#,", "#~", "msgctxt", "msgid", "msgstr", '"'))
