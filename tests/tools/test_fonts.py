import io

import pytest
from fontTools.ttLib import TTFont

from tools import fonts
from tools.common import ToolError


def uses_of(folder, texts: dict[str, str]) -> dict[int, fonts.Use]:
    for language, text in texts.items():
        (folder / f"{language}.po").write_text(f'\nmsgid "Text"\nmsgstr "{text}"\n', encoding="utf-8")
    return fonts.read_uses(folder / f"{language}.po" for language in texts)


def test_only_the_catalogues_cjk_characters_are_kept_in_their_regional_form(tmp_path):
    uses = uses_of(tmp_path, {"ja-JP": "直込", "chs": "直"})
    assert uses[ord("直")].face != uses[ord("込")].face
    font = TTFont(io.BytesIO(fonts.build_font(fonts.RECIPES["text"], uses)))
    assert [chr(code) for code in font.getBestCmap() if 0x2E80 <= code < 0xFFF0] == ["直", "込"]


def test_a_missing_glyph_fails_at_its_place(tmp_path):
    with pytest.raises(ToolError, match=r"de-DE\.po:2: error: no font has a glyph for U\+0E01"):
        fonts.build_fonts(uses_of(tmp_path, {"de-DE": "ก"}))
