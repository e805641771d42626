"""The graphical setup in each of its languages: the frame, the pages and the dialogs all follow the language."""

import re

import pytest

from harness import Machine, build
from harness.setup import Setup
from tools import po
from tools.translations import LANGUAGES

WAIT_FOR_A_KEY = 0xFFFF
# Texts of the frame and of the Exit page that only the language's own catalogue has.
FRAME = ("AdvancedModeTitle", "LanguageButton", "SearchButton", "ExitButton", "HotKeysButton", "LastModifiedButton")


def catalogue(folder: str, language: str, key) -> dict[str, str]:
    path = build.ROOT / folder / f"{language}.po"
    return {key(entry): entry.msgstr or entry.msgid for entry in po.read(path)}


def texts(language: str):
    """The driver's texts by name, and the board's by their English."""
    driver = catalogue("resources/strings", language, lambda entry: entry.msgctxt)
    board = catalogue("board/forms/translations", language, lambda entry: entry.msgid) if language != "en-US" else {}
    return driver, lambda english: board.get(english, english)


@pytest.mark.parametrize("language", LANGUAGES)
def test_the_frame_pages_and_dialogs_are_in_the_language(machine: Machine, language: str):
    driver, board = texts(language)
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    machine.nvram.set("PlatformLang", language.encode() + b"\0")
    setup = Setup(machine).enter(driver["AdvancedModeTitle"])
    for name in FRAME:
        setup.wait_for(driver[name])
    assert setup.tabs == [board(tab) for tab in ("Pinboard", "Main", "Tuning", "Advanced", "Monitor", "Boot", "Tool", "Exit")]
    machine.screenshot(f"main-{language}")
    setup.click(driver["HotKeysButton"])
    setup.wait_for(driver["HotKeyHelp"].split("\r\n")[-1])
    machine.screenshot(f"hot-keys-{language}")
    machine.press("esc")
    setup.wait_until_gone(driver["HotKeyHelp"].split("\r\n")[-1])

    setup.open(board("Advanced"))
    setup.wait_for(board("CPU Configuration"))
    machine.screenshot(f"advanced-{language}")
    setup.open(board("Tuning"))
    setup.wait_for(board("Overclock Tuner"))
    machine.screenshot(f"tuning-{language}")

    machine.press("f6")
    setup.wait_for(driver["OptimizeAllFans"])
    setup.click(driver["ChassisFan1"])
    setup.settle()
    machine.screenshot(f"fans-{language}")
    machine.press("esc")
    setup.wait_until_gone(driver["OptimizeAllFans"])

    machine.press("f3")
    setup.wait_for(driver["TreeMapTitle"])
    setup.settle()
    machine.screenshot(f"tree-map-{language}")
    machine.press("esc")
    setup.wait_until_gone(driver["TreeMapTitle"])

    setup.open(board("Tool"), board("Firmware Update"))
    setup.wait_for(driver["SelectUpdateMethod"])
    setup.settle()
    machine.screenshot(f"update-method-{language}")
    machine.press("enter", "enter")
    setup.wait_until_gone(driver["SelectUpdateMethod"])
    setup.settle()
    machine.screenshot(f"update-files-{language}")
    machine.press("esc")
    setup.wait_for(driver["ConfirmLeaveUpdate"])
    setup.answer(driver["Yes"])
    setup.wait_until_gone(driver["ConfirmLeaveUpdate"])

    setup.open(board("Exit"), board("Save Changes & Reset"))
    setup.wait_for(driver["SaveAndResetQuestion"])
    machine.screenshot(f"save-{language}")
    setup.answer(driver["Cancel"])
    setup.wait_until_gone(driver["SaveAndResetQuestion"])

    setup.open(board("Exit"), board("Load Optimized Defaults"))
    setup.wait_for(driver["LoadOptimizedDefaultsQuestion"])
    machine.screenshot(f"dialog-{language}")
    setup.answer(driver["Cancel"])

    machine.press("f7")
    setup.wait_for(driver["EasyModeTitle"])
    setup.settle()
    machine.screenshot(f"easy-{language}")

    cut = re.findall(r"^screen: cut (.*)$", machine.trace, re.M)
    assert not cut, f"texts that do not fit their boxes: {sorted(set(cut))}"
