"""The forms compiler's layouts and messages. tests/unit/board runs its output through the engine."""

import json
import textwrap
from pathlib import Path

import pytest

from tools.common import ToolError
from tools.forms.__main__ import main
from tools.forms.reader import read_form_set
from tools.forms.syntax import Source

HEAD = """use "platform/protocols/setup_stores.h"
formset "Test" guid=MainFormSetGuid
store Own guid=11111111-2222-3333-4444-555555555555
store Leds contract=LedStore
form First "First"
"""
FIRST_LINE = HEAD.count("\n") + 1


def compile_rows(folder: Path, rows: str, ending: str = "") -> dict:
    source = folder / "test.forms"
    source.write_text(HEAD + textwrap.indent(rows, "  ") + "\n" + ending)
    main([str(source), "--output", str(folder)])
    return json.loads((folder / "stores.json").read_text())


def test_settings_get_their_fields_and_defaults(tmp_path):
    stores = compile_rows(
        tmp_path,
        """
for n in 1 2
  toggle Own.Port{n} "Port {n}" default=on
number Own.Offset "Offset" min=-200 max=5 default=-2
choice Own.Volts "Volts" default=1250
  series '{/1000} V' from=1200 to=1300 step=50
string Own.Name "Name" max=2
toggle Leds.EffectsCopy "Shared" default=on
number Leds.Speed "Speed" max=0x300 default=0x201""",
    )
    assert stores["Own"]["fields"] == {
        "Port1": [0, 1],
        "Port2": [1, 1],
        "Offset": [2, 2],
        "Volts": [4, 2],
        "Name": [6, 4],
    }
    assert stores["Own"]["defaults"] == "0101" "feff" "e204" "00000000"
    assert stores["Leds"]["defaults"] == "00" "0102" "01"  # the new field is in the contract's gap
    assert "1.250 V".encode("utf-16-le") in (tmp_path / "packages.hii").read_bytes()


def question_and_form_ids(folder: Path, rows: str) -> dict[str, int]:
    """Each question's id by its prompt, and each form's id by its name."""
    source = folder / "test.forms"
    source.write_text(HEAD + textwrap.indent(rows, "  ") + "\n")
    form_set = read_form_set(Source(source).root)
    ids = {f"form {name}": form.id for name, form in form_set.forms.items()}
    for form in form_set.forms.values():
        ids |= {row.prompt.english: row.question_id for row in form.statements if row.question_id}
    return ids


def test_a_question_keeps_its_id_when_a_row_is_added_before_it(tmp_path):
    rows = """
toggle Own.Wake "Wake" default=on
menu Ports "Ports"
  for n in 1 2
    toggle Own.Port{n} "Port {n}" default=on
  link Second "Back"
  action Refresh "Refresh"
  date "Date"
menu Second "Second"
  toggle Own.Wake "Wake again" default=on
  menu Third "Third"
    number Own.Level "Level" max=9 default=1"""
    before = question_and_form_ids(tmp_path, rows)
    after = question_and_form_ids(tmp_path, rows.replace("  date", '  menu Extra "Extra"\n    text "x"\n  date', 1))
    added = {"Extra", "form Extra"}
    assert after.keys() - before.keys() == added and len(set(after.values())) == len(after)
    assert {name: id for name, id in after.items() if name not in added} == before
    assert question_and_form_ids(tmp_path, rows.replace('"Wake again"', '"Wake again" question-id=7'))["Wake again"] == 7


@pytest.mark.parametrize(
    "rows, line, error",
    [
        ('togle Own.A "A" default=on', 0, "cannot hold togle"),
        ('toggle Own.A "A"', 0, "needs default="),
        ('toggle Own.A "A" default=on colour=red', 0, "does not take colour="),
        ('toggle Own.A "A default=on', 0, "quote is not closed"),
        ('toggle Nowhere.A "A" default=on', 0, "no store Nowhere"),
        ('toggle Leds.effects "A" default=on', 0, "cannot get one of that name"),
        ('number Leds.Effects "A" max=256 default=0', 0, "has 1 bytes, but this number needs 2"),
        ('number Leds.Big "A" max=0x10000 default=0', 0, "no room for Big"),
        ('number Own.A "A" min=1 max=9 default=0', 0, "not between 1 and 9"),
        ('choice Own.A "A" default=C\n  option B "B"', 0, "C is not one of B"),
        ('choice Own.A "A" default=B\n  option B "B"\n  option C "C" value=0', 2, "is taken"),
        ('text "A"\n  option B "B"', 1, "does not belong under text"),
        ('hide-if Own.Missing == 1\n  text "A"', 0, "Own.Missing is not a setting"),
        ('hide-if Leds.Effects ==\n  text "A"', 0, "not an expression"),
        ('hide-if Leds.Effects\ntext "A"', 0, "nothing is indented"),
        ('hide-if Leds.Effects\n    text "A"\n  text "B"', 2, "the indent is"),
        ('link Nowhere "A"', 0, "no form Nowhere"),
        ('menu A "A" id=7\nmenu B "B" id=7', 1, "same id"),
        ('toggle Own.A "A" default=on question-id=5\ntoggle Own.B "B" default=on question-id=5', 1, "0x0005 is that of"),
        ('text "A" prompt-id=9\ntext "B" prompt-id=9', 1, "id 9 is taken"),
        ('command Own "A" key=1', 0, "not a special store"),
        ('include "test.forms"', 0, "includes itself"),
        ('for a b in 1 2 3\n  text "A"', 0, "as many values"),
    ],
)
def test_a_bad_row_is_reported_with_its_line(tmp_path, rows, line, error):
    with pytest.raises(ToolError, match=f"test.forms:{FIRST_LINE + line}: .*{error}"):
        compile_rows(tmp_path, rows)


@pytest.mark.parametrize(
    "stores, error",
    [
        ("store A guid=Global index=3\nstore B guid=Global index=3", "same index"),
        ("store A guid=Global\n  special kind=1\nstore B guid=Global\n  special kind=2", "both are special"),
        ("store A guid=Global mirror", "needs an index"),
        ("store A guid=Global name=" + "N" * 40, "at most 39"),
        ("store A contract=LedStore\n  preset Effects 256", "not between 0 and 255"),
    ],
)
def test_a_store_that_the_driver_would_misread_is_refused(tmp_path, stores, error):
    with pytest.raises(ToolError, match=error):
        compile_rows(tmp_path, "", stores)
