"""The tools of the graphical setup: the tree map with the Pinboard, the search and the screen capture."""

import re
import struct

from PIL import Image, ImageChops

from harness import Machine
from harness.nvram import BS, NV
from harness.settings import question_id
from harness.setup import Setup
from tools.fat import MIB, FatImage

WAIT_FOR_A_KEY = 0xFFFF
GUEST_SWITCH_PORT = 0x3FF
TOOLS_GUID = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"
BOOT_FORM = 10015
SCREEN = (1024, 768)
CAPTURE_SIZE = 54 + 4 * SCREEN[0] * SCREEN[1]
# A favourite's cross, from the right edge of the Pinboard's list.
DELETE_SPOT_X = 978
ROW_LEFT = 12
EXPAND_BUTTON_OFFSET = 20  # from the tree map's expand label to the middle of its button


RESULTS_TOP, RESULTS_BOTTOM, PROMPTS_RIGHT = 216, 660, 200  # the search page's list of hits


def prepared(machine: Machine) -> Setup:
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    return Setup(machine)


def captures(machine: Machine) -> list[str]:
    return [name for name in machine.usb.names() if re.fullmatch(r"\d{12}\.BMP", name.upper())]


def click_expand_button(setup: Setup, label: str) -> None:
    """The button is the picture just before its label."""
    shown = setup.wait_for(label)
    setup.machine.click(shown.x - EXPAND_BUTTON_OFFSET, shown.centre[1])


def test_a_capture_over_a_list_popup_is_the_screen_and_the_popup_goes_on(machine: Machine):
    machine.add_driver("guest_driver")
    setup = prepared(machine).enter()
    setup.open("Advanced")
    machine.qmp.monitor(f"o /b {GUEST_SWITCH_PORT:#x} 1")
    setup.activate("Guest")
    setup.activate("Show Dialogs")
    setup.wait_for("Shall the guest go on?")
    setup.answer("No")
    setup.wait_for("Pears")
    setup.settle()
    screen = machine.screenshot("under-the-capture")

    machine.press("f12")
    setup.wait_for("Please select the USB flash drive")
    machine.screenshot("capture-drives")
    machine.press("enter")
    saved = setup.wait_for("Image saved in fs0:\\").text
    machine.press("enter")
    setup.wait_until_gone("Image saved in")

    (name,) = captures(machine)
    assert saved.endswith(name.upper())
    bmp = machine.usb.read(name)
    assert len(bmp) == CAPTURE_SIZE and bmp[:2] == b"BM"
    assert struct.unpack_from("<iiHH", bmp, 18) == (*SCREEN, 1, 32)
    picture = Image.frombuffer("RGB", SCREEN, bmp[54:], "raw", "BGRX", 0, -1)
    assert ImageChops.difference(picture, screen).getbbox() is None

    setup.pick("Pears")
    setup.wait_for("Progress: 42%")
    machine.press("spc")
    machine.wait_for_trace("^guest: answer 1, choice 1")


def test_favourites_are_kept_edited_removed_and_cleared(machine: Machine):
    # A favourite is its question's place among the opcodes of its form, its question id and its form.
    boot_logo = (1, question_id("Passwords.QuietBoot"), BOOT_FORM)
    post_delay = (7, question_id("Timeout.Seconds"), BOOT_FORM)
    # "Delete All" is on record, so that the Pinboard starts empty rather than with the board's suggestions.
    machine.nvram.set("CheckFavDelAll", b"\x01", guid=TOOLS_GUID, attributes=NV | BS)
    setup = prepared(machine).enter()
    machine.press("f3")
    setup.wait_for("Setup Tree Map")
    setup.click("Boot")
    setup.wait_for_focus("Boot Logo")
    machine.press("enter")
    setup.wait_for("Boot Logo")
    machine.press("down")
    setup.wait_for_focus("POST Delay (s)")
    machine.press("enter")
    machine.wait_for(lambda: len([t for t in setup.texts if t.text == "POST Delay (s)"]) == 2, "the second favourite")
    machine.screenshot("tree-map")
    click_expand_button(setup, "expand all")
    setup.wait_for("collapse all")
    machine.screenshot("tree-map-expanded")
    setup.click("collapse all")  # the label does what its button does
    setup.wait_for("expand all")
    machine.press("esc")
    setup.wait_until_gone("Setup Tree Map")
    setup.save_and_reset()
    assert machine.nvram.get("Pinbd", TOOLS_GUID) == struct.pack("<6H", *boot_logo, *post_delay)

    setup.enter()
    setup.open("Pinboard")
    assert setup.value("Boot Logo") == "Full Screen"
    setup.choose("Boot Logo", "Original Size")
    setup.open("Boot")
    assert setup.value("Boot Logo") == "Original Size"

    machine.press("f3")
    setup.wait_for("Setup Tree Map")
    favourite = max((t for t in setup.texts if t.text == "POST Delay (s)"), key=lambda t: t.x)
    machine.click(DELETE_SPOT_X, favourite.centre[1])
    machine.wait_for(lambda: [t.text for t in setup.texts].count("POST Delay (s)") == 0, "the favourite to go")
    machine.press("esc")
    setup.wait_until_gone("Setup Tree Map")
    setup.save_and_reset()
    assert machine.nvram.get("Pinbd", TOOLS_GUID) == struct.pack("<3H", *boot_logo)

    setup.enter()
    machine.press("f3")
    setup.wait_for("Setup Tree Map")
    setup.click("Delete All")
    machine.wait_for(lambda: not any(t.text == "Boot Logo" and t.x > 600 for t in setup.texts), "an empty Pinboard")
    assert machine.nvram.get("CheckFavDelAll", TOOLS_GUID) == b"\x01"
    machine.press("esc")
    setup.wait_until_gone("Setup Tree Map")
    setup.save_and_reset()
    assert not machine.nvram.get("Pinbd", TOOLS_GUID)
    setup.enter()
    setup.open("Pinboard")
    assert not setup.page


def test_each_way_to_a_page_that_search_shows_stands_under_its_question(machine: Machine):
    setup = prepared(machine).enter()
    machine.press("f9")
    setup.wait_for("Search")
    machine.press(*"fan", "enter")
    setup.wait_for("Monitor\\Fan Control")
    setup.settle()
    machine.screenshot("fan")
    results = [text for text in setup.texts if RESULTS_TOP < text.y < RESULTS_BOTTOM and text.x < PROMPTS_RIGHT]
    rows = [text for text in results if "\\" not in text.text]
    for path in (text for text in results if text.text.startswith("Monitor")):
        assert any(0 < path.y - row.y < 40 for row in rows), f"{path.text!r} at {path.y} stands under no question"


def test_search_in_another_language_opens_the_hit(machine: Machine):
    setup = prepared(machine).enter()
    setup.choose("System Language", "Deutsch")
    machine.press("f9")
    setup.wait_for("Suche")
    machine.press(*"usb_", "enter")
    setup.wait_for("Ihre Suche nach „USB_“ ergab keine Treffer.")
    machine.press("enter")
    machine.press(*["backspace"] * 4, *"boot logo", "enter")
    setup.wait_for("Startlogo")
    machine.press(*["backspace"] * 9, *"sata_2 hot", "enter")
    setup.wait_for("SATA_2 Hot-Plug")
    machine.screenshot("search")
    setup.click("Erweitert\\Speicherkonfiguration")
    # The tool button reads "Suchen(F9)" now.
    machine.wait_for(lambda: not any(text.text == "Suche" for text in setup.texts), "the search page to close")
    row = setup.wait_for("SATA_2 Hot-Plug")
    machine.wait_for(lambda: setup._has_accent(ROW_LEFT, row.centre[1], 16), "the focus on the hit")


def test_capture_without_a_drive_and_on_a_full_one(new_machine):
    machine = new_machine()
    machine.board.usb_drive = None
    setup = prepared(machine).enter()
    machine.press("f12")
    setup.wait_for("Please ensure that USB flash drive with available")
    machine.press("enter")
    setup.wait_until_gone("Screen Capture Failed")
    machine.stop()

    machine = new_machine()
    small = FatImage.create(machine.folder / "small.img", size=2 * MIB)
    small.write("KEEP.TXT", b"kept")
    machine.board.usb_drive = small.path
    setup = prepared(machine).enter()
    machine.press("f12")
    setup.wait_for("Please select the USB flash drive")
    machine.press("enter")
    setup.wait_for("USB flash drive is out of resources.")
    machine.press("enter")
    setup.wait_until_gone("Screen Capture Failed")
    machine.stop()
    assert small.names() == ["KEEP.TXT"] and small.read("KEEP.TXT") == b"kept"



def test_capture_on_a_write_protected_drive(machine: Machine):
    protected = machine.usb.path
    machine.usb.write("KEEP.TXT", b"kept")
    machine.board.usb_drive = None
    machine.qemu_options += ["-drive", f"if=none,id=protected,format=raw,readonly=on,file={protected}"]
    machine.qemu_options += ["-device", "usb-storage,bus=xhci.0,port=2,drive=protected,removable=on"]
    setup = prepared(machine).enter()
    machine.press("f12")
    setup.wait_for("Please select the USB flash drive")
    machine.press("enter")
    setup.wait_for("The USB flash drive is write-protected.")
    machine.press("enter")
    setup.wait_until_gone("Screen Capture Failed")
    assert machine.usb.names() == ["KEEP.TXT"]
