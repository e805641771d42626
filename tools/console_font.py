"""Builds the text console's extra glyphs from Unifont, as an HII package list with one simple font.

The platform's console font stops at Latin-1. This one adds the frames, blocks and arrows of the text-mode dialogs,
Cyrillic, and whatever else the catalogues use.
"""

import argparse
import struct
from collections.abc import Iterable
from pathlib import Path

from tools import hii, po
from tools.common import ToolError, run_tool, write_if_changed

PACKAGE_LIST_GUID = "3C5A9F12-7B48-4E0D-A6D1-90E2C4B7F358"

_SOURCE = Path("/usr/share/unifont/unifont.hex")
_SOURCE_ROWS = 16
_WIDE = 0x02

_PLATFORM = set(range(0x100))
_WIDTH_MARKS = {0xFFF0, 0xFFF1, 0xFFF2}
_CYRILLIC = set(range(0x400, 0x460))
_JOINING = set(map(ord, "─│┌┐└┘├┤┬┴┼█"))
_SHADES = {ord("░")}
_ARROWS = set(map(ord, "←↑→↓▲►▼◄"))


def read_glyphs(path: Path = _SOURCE) -> dict[int, bytes]:
    lines = (line.split(":") for line in path.read_text().splitlines())
    return {int(code, 16): bytes.fromhex(bitmap) for code, bitmap in lines}


def _to_cell_height(code: int, rows: bytes) -> bytes:
    """From 16 rows to the console's 19. One row above puts the baseline where the platform's font has it."""
    if code in _JOINING:
        return rows[:1] + rows + rows[-1:] * 2
    if code in _SHADES:
        return rows[-1:] + rows + rows[:2]
    return b"\0" + rows + b"\0\0"


def simple_font(codes: Iterable[int], glyphs: dict[int, bytes]) -> bytes:
    narrow, wide = [], []
    for code in sorted(codes):
        bitmap = glyphs[code]
        if len(bitmap) == _SOURCE_ROWS:
            narrow.append(struct.pack("<HB19s", code, 0, _to_cell_height(code, bitmap)))
        else:
            halves = (_to_cell_height(code, bitmap[half::2]) for half in (0, 1))
            wide.append(struct.pack("<HB19s19s3x", code, _WIDE, *halves))
    return hii.simple_font_package(narrow, wide)


def wanted_characters(catalogues: Iterable[Path], glyphs: dict[int, bytes]) -> set[int]:
    codes = _CYRILLIC | _JOINING | _SHADES | _ARROWS
    for path in catalogues:
        for entry in po.read(path):
            used = set(map(ord, entry.msgid + entry.msgstr)) - _PLATFORM - _WIDTH_MARKS
            if missing := used - glyphs.keys():
                raise ToolError(entry.place, f"the console font has no glyph for U+{min(missing):04X}")
            codes |= used
    return codes


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("catalogues", type=Path, nargs="+", help="LANGUAGE.po files")
    parser.add_argument("--output", type=Path, required=True, help="the package list to write")
    options = parser.parse_args()

    glyphs = read_glyphs()
    font = simple_font(wanted_characters(options.catalogues, glyphs), glyphs)
    write_if_changed(options.output, hii.package_list(PACKAGE_LIST_GUID, [font]))


if __name__ == "__main__":
    run_tool(main)
