"""Reads text in the console font back from screenshots, pixel for pixel."""

import struct

from PIL import Image, ImageChops

CELL_WIDTH, CELL_HEIGHT = 8, 19

_CONSOLE_ROWS = (25, 31, 40)  # of the text modes, which are centred on the screen
_UNKNOWN = "\ufffd"
_PACKAGE_HEADER = struct.Struct("<IHH")  # size and type, narrow glyphs, wide glyphs
_NARROW_GLYPH = struct.Struct(f"<Hx{CELL_HEIGHT}s")
_WIDE_GLYPH = struct.Struct(f"<Hx{CELL_HEIGHT}s{CELL_HEIGHT}s3x")


def _nonzero(image: Image.Image) -> Image.Image:
    return image.point(lambda value: 255 if value else 0).convert("L").point(lambda value: 255 if value else 0)


def _edges(image: Image.Image) -> Image.Image:
    """Marks each pixel that differs from its left neighbour: the shape of a text, whatever its colours."""
    return _nonzero(ImageChops.difference(image, ImageChops.offset(image, 1, 0)))


def _shape(cell: Image.Image) -> bytes:
    """Marks each pixel that differs from the cell's first."""
    return _nonzero(ImageChops.difference(cell, Image.new(cell.mode, cell.size, cell.getpixel((0, 0))))).tobytes()


def _side_by_side(images: list[Image.Image]) -> Image.Image:
    line = Image.new("L", (sum(image.width for image in images), CELL_HEIGHT))
    x = 0
    for image in images:
        line.paste(image, (x, 0))
        x += image.width
    return line


class ConsoleFont:
    def __init__(self, packages: list[bytes]):
        """Takes the firmware's simple font packages."""
        self._glyphs: dict[str, Image.Image] = {}
        for package in packages:
            _, narrow_count, _ = _PACKAGE_HEADER.unpack_from(package)
            wide_start = _PACKAGE_HEADER.size + narrow_count * _NARROW_GLYPH.size
            narrow = _NARROW_GLYPH.iter_unpack(package[_PACKAGE_HEADER.size : wide_start])
            for code, *halves in (*narrow, *_WIDE_GLYPH.iter_unpack(package[wide_start:])):
                cells = [Image.frombytes("1", (CELL_WIDTH, CELL_HEIGHT), half) for half in halves]
                self._glyphs.setdefault(chr(code), _side_by_side(cells))
        # Of two characters that look the same, the lower one wins.
        self._characters = {
            _shape(self._glyphs[code]): code for code in sorted(self._glyphs, reverse=True) if code >= " "
        }

    def find(self, screen: Image.Image, text: str) -> tuple[int, int] | None:
        """The top left corner of one line of text, anywhere on the screen."""
        pattern = _edges(_side_by_side([self._glyphs[character] for character in text]))
        rows = [pattern.crop((1, y, pattern.width, y + 1)).tobytes() for y in range(CELL_HEIGHT)]
        anchor = max(range(CELL_HEIGHT), key=lambda y: sum(rows[y]))
        edges = _edges(screen).tobytes()
        position = anchor * screen.width
        while (position := edges.find(rows[anchor], position + 1)) >= 0:
            start = position - anchor * screen.width
            if all(edges.startswith(row, start + y * screen.width) for y, row in enumerate(rows)):
                return start % screen.width - 1, start // screen.width
        return None

    def read(self, screen: Image.Image) -> list[str]:
        """Every row of cells across the whole screen. A cell of one colour reads as a blank."""
        first_rows = {(screen.height - rows * CELL_HEIGHT) // 2 % CELL_HEIGHT for rows in _CONSOLE_ROWS}
        readings = (
            [self._read_row(screen, y) for y in range(first, screen.height - CELL_HEIGHT + 1, CELL_HEIGHT)]
            for first in first_rows
        )
        return max(readings, key=lambda rows: sum(character.isalnum() for row in rows for character in row))

    def _read_row(self, screen: Image.Image, y: int) -> str:
        text = ""
        x = 0
        while x < screen.width:
            character, width = self._read_cell(screen, x, y)
            text += character
            x += width
        return text.rstrip()

    def _read_cell(self, screen: Image.Image, x: int, y: int) -> tuple[str, int]:
        for width in (CELL_WIDTH, 2 * CELL_WIDTH):
            cell = screen.crop((x, y, x + width, y + CELL_HEIGHT))
            if cell.getcolors(1):
                return " ", width
            if cell.getcolors(2) and (character := self._characters.get(_shape(cell))):
                return character, width
        return _UNKNOWN, CELL_WIDTH
