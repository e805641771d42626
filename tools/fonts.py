"""Builds the graphical setup's TrueType fonts from Debian's, cut down to the characters that can appear.

The renderer has no glyph fallback, so Latin and Cyrillic (Inter) and the catalogues' Han, kana and Hangul (Noto Sans
CJK) are merged into one font for each weight. A character that neither has fails the build.
"""

import argparse
import functools
import hashlib
import io
from collections.abc import Iterable
from concurrent.futures import ProcessPoolExecutor
from dataclasses import dataclass
from pathlib import Path

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

from tools import po
from tools.common import Place, ToolError, run_tool, write_if_changed

_SYSTEM_FONTS = Path("/usr/share/fonts/opentype")

# A coarse grid is ample for a screen, and most coordinates then fit in one byte.
_UNITS_PER_EM = 512
_CURVE_TOLERANCE = 1.0
_ASCENT, _DESCENT = 496, -124
# Advances are rounded to whole pixels, and at small sizes the source's narrow space then lets words run together.
_SPACE_ADVANCE = 152

# Han characters have regional forms, and a font has room for one. The first language here that uses a character
# decides; the numbers are the faces of the CJK collection.
_REGIONAL_FACES = {"chs": 2, "zh-cht": 3, "ja-JP": 0, "ko-KR": 1}
_DEFAULT_FACE = _REGIONAL_FACES["chs"]


def _span(first: int, last: int) -> set[int]:
    return set(range(first, last + 1))


_ASCII = _span(0x20, 0x7E)
_LATIN_1 = _ASCII | _span(0xA0, 0xFF)
_ARROWS = _span(0x2190, 0x2195)
_SYMBOLS = set(map(ord, "–—‘’‚“”„•…‹›€℃№™Ω−≤≥■□▲▶►▼◀◄○●★☆✓\N{FIGURE SPACE}"))
# For other drivers' texts, as far as the source font goes.
_LATIN_AND_CYRILLIC = _LATIN_1 | _span(0x100, 0x24F) | _span(0x400, 0x4FF) | _span(0x1E00, 0x1EFF)
# Control characters and HII's width marks take no room.
_INVISIBLE = _span(0x01, 0x1F) | _span(0xFFF0, 0xFFF2)
_SPACES = set(map(ord, "\t \N{NO-BREAK SPACE}"))


@dataclass(frozen=True)
class Use:
    """Where a catalogue uses a character."""

    place: Place
    face: int


@dataclass(frozen=True)
class Recipe:
    style: str
    latin: str
    cjk: str | None  # a font without it leaves the catalogues' characters out
    characters: set[int]


_EVERY_LANGUAGE = _LATIN_AND_CYRILLIC | _ARROWS | _SYMBOLS
RECIPES = {
    "text": Recipe("Regular", "inter/Inter-Regular.otf", "noto/NotoSansCJK-Regular.ttc", _EVERY_LANGUAGE),
    "heading": Recipe("SemiBold", "inter/Inter-SemiBold.otf", "noto/NotoSansCJK-Bold.ttc", _EVERY_LANGUAGE),
    "figure": Recipe("Light", "inter/Inter-Light.otf", None, _ASCII | {ord("°")}),
    "built_in": Recipe("Regular", "inter/Inter-Regular.otf", None, _LATIN_1 | _ARROWS),
}


class Source:
    """One face of an installed font."""

    def __init__(self, file: str, face: int = 0):
        self._font = TTFont(_SYSTEM_FONTS / file, fontNumber=face, lazy=True)
        self._glyphs = self._font.getGlyphSet()
        self._scale = _UNITS_PER_EM / self._font["head"].unitsPerEm
        self.names: dict[int, str] = dict(self._font.getBestCmap())
        self.copyright: str = self._font["name"].getDebugName(0)

    def use_tabular_digits(self) -> None:
        """Digits of one width keep clocks and live readings from jittering."""
        table = self._font["GSUB"].table
        feature = next(record.Feature for record in table.FeatureList.FeatureRecord if record.FeatureTag == "tnum")
        for index in feature.LookupListIndex:
            for subtable in table.LookupList.Lookup[index].SubTable:
                tabular = getattr(subtable, "ExtSubTable", subtable).mapping
                for digit in map(ord, "0123456789"):
                    self.names[digit] = tabular.get(self.names[digit], self.names[digit])

    def convert(self, name: str):
        """The glyph with quadratic curves on our grid, and its advance."""
        outline = TTGlyphPen(None)
        quadratic = Cu2QuPen(outline, _CURVE_TOLERANCE, reverse_direction=True)
        self._glyphs[name].draw(TransformPen(quadratic, (self._scale, 0, 0, self._scale, 0, 0)))
        return outline.glyph(), round(self._glyphs[name].width * self._scale)


def read_uses(catalogues: Iterable[Path]) -> dict[int, Use]:
    uses: dict[int, Use] = {}
    preference = list(_REGIONAL_FACES)
    for path in sorted(catalogues, key=lambda path: (preference + [path.stem]).index(path.stem)):
        face = _REGIONAL_FACES.get(path.stem, _DEFAULT_FACE)
        for entry in po.read(path):
            for code in set(map(ord, entry.msgid + entry.msgstr)) - _INVISIBLE:
                uses.setdefault(code, Use(entry.place, face))
    return uses


def _frame_glyph():
    """The empty box that stands for a missing character, and its advance."""
    pen = TTGlyphPen(None)
    outside = [(48, 0), (48, 372), (272, 372), (272, 0)]
    inside = [(80, 32), (240, 32), (240, 340), (80, 340)]
    for first, *others in (outside, inside):
        pen.moveTo(first)
        for corner in others:
            pen.lineTo(corner)
        pen.closePath()
    return pen.glyph(), 320


def build_font(recipe: Recipe, uses: dict[int, Use]) -> bytes:
    latin = Source(recipe.latin)
    latin.use_tabular_digits()
    cjk = functools.cache(lambda face: Source(recipe.cjk, face))

    glyphs = {".notdef": _frame_glyph(), "invisible": (TTGlyphPen(None).glyph(), 0)}
    names = dict.fromkeys(_INVISIBLE, "invisible")
    notices = set()
    for code in sorted((recipe.characters & latin.names.keys()) | (uses.keys() if recipe.cjk else set())):
        source = latin if code in latin.names else cjk(uses[code].face)
        if code not in source.names:
            raise LookupError(code)
        names[code] = f"uni{code:04X}"
        glyphs[names[code]] = source.convert(source.names[code])
        notices.add(source.copyright)
    glyphs["space"] = (TTGlyphPen(None).glyph(), _SPACE_ADVANCE)
    names.update(dict.fromkeys(_SPACES, "space"))
    return _assemble(recipe.style, glyphs, names, " ".join(sorted(notices)))


def _assemble(style: str, glyphs: dict, names: dict[int, str], notice: str) -> bytes:
    builder = FontBuilder(_UNITS_PER_EM, isTTF=True)
    builder.updateHead(created=0, modified=0)
    builder.font.recalcTimestamp = False
    builder.setupGlyphOrder(list(glyphs))
    builder.setupCharacterMap(names)
    builder.setupGlyf({name: glyph for name, (glyph, _) in glyphs.items()})
    builder.setupHorizontalMetrics({name: (advance, glyph.xMin) for name, (glyph, advance) in glyphs.items()})
    builder.setupHorizontalHeader(ascent=_ASCENT, descent=_DESCENT)
    licence = "SIL Open Font License, Version 1.1"
    builder.setupNameTable(
        {"familyName": "Vorlan Sans", "styleName": style, "copyright": notice, "licenseDescription": licence}, mac=False
    )
    builder.setupPost(keepGlyphNames=False)
    file = io.BytesIO()
    builder.save(file)
    return file.getvalue()


def build_fonts(uses: dict[int, Use]) -> dict[str, bytes]:
    with ProcessPoolExecutor(len(RECIPES)) as pool:
        jobs = {name: pool.submit(build_font, recipe, uses) for name, recipe in RECIPES.items()}
    try:
        return {name: job.result() for name, job in jobs.items()}
    except LookupError as missing:
        code = missing.args[0]
        raise ToolError(uses[code].place, f"no font has a glyph for U+{code:04X}") from None


def _fingerprint(uses: dict[int, Use]) -> str:
    """Changes only when the fonts would, which most edits to a catalogue do not bring about."""
    extra = sorted((code, use.face) for code, use in uses.items() if code not in _LATIN_1)
    return hashlib.sha256(Path(__file__).read_bytes() + repr(extra).encode()).hexdigest()


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("catalogues", type=Path, nargs="+", help="LANGUAGE.po files")
    parser.add_argument("--folder", type=Path, required=True, help="receives NAME.ttf for each font")
    parser.add_argument("--built-in", type=Path, required=True, help="receives the built-in font as a C++ list")
    options = parser.parse_args()

    uses = read_uses(options.catalogues)
    stamp = options.folder / "fingerprint"
    outputs = [stamp, options.built_in, *(options.folder / f"{name}.ttf" for name in RECIPES)]
    if all(map(Path.exists, outputs)) and stamp.read_text() == _fingerprint(uses):
        return
    fonts = build_fonts(uses)
    for name, font in fonts.items():
        write_if_changed(options.folder / f"{name}.ttf", font)
    write_if_changed(options.built_in, ",".join(map(str, fonts["built_in"])) + "\n")
    write_if_changed(stamp, _fingerprint(uses))


if __name__ == "__main__":
    run_tool(main)
