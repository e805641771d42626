"""The toolkit's core on the real graphics output, keyboard and tablet."""

import io

import pytest
from PIL import Image, ImageChops

from harness.gui import Gui
from harness.setup import SetupByKeyboard

BLACK, WHITE, ACCENT = (0, 0, 0), (255, 255, 255), (0x1C, 0xEC, 0xFE)
DOWN, LETTER = 4, 14
CURSOR = 32  # the arrow's side


def half_transparent_red() -> bytes:
    file = io.BytesIO()
    Image.new("RGBA", (64, 64), (255, 0, 0, 128)).save(file, "PNG")
    return file.getvalue()


def check_texts(screen: Image.Image, gui: Gui) -> None:
    for words in ("Latin", "Кириллица", "简体中文"):
        shown = gui.find(words)
        letters = [screen.crop((shown.x + 24 * n, shown.y, shown.x + 24 * (n + 1), shown.y + shown.height)) for n in range(4)]
        assert len({letter.tobytes() for letter in letters}) == 4, f"{words} is drawn as boxes"
        assert all(len(letter.getcolors()) > 8 for letter in letters), f"{words} is not anti-aliased"
    assert WHITE not in [colour for _, colour in screen.crop((560, 32, 960, 80)).getcolors()], "the text is not blurred"


def check_views(screen: Image.Image) -> None:
    expected = {
        "a PNG over black": ((80, 310), (128, 0, 0)),
        "a PNG over white": ((80, 330), (255, 127, 127)),
        "a corrupt picture": ((180, 330), WHITE),
        "a missing picture": ((280, 330), WHITE),
        "a translucent view": ((380, 330), (127, 127, 255)),
        "where a view was rotated to": ((790, 430), ACCENT),
        "where it was rotated from": ((830, 330), BLACK),
    }
    for what, (position, colour) in expected.items():
        assert screen.getpixel(position) == pytest.approx(colour, abs=1), what


def test_drawing_input_and_modal_loop(machine):
    machine.usb.write("half_red.png", half_transparent_red())
    machine.usb.write("corrupt.png", half_transparent_red()[:60])
    machine.add_boot_application("toolkit_showcase")
    gui = Gui(machine.start())
    gui.wait_for_focus("First")
    page = machine.screenshot("page")
    check_texts(page, gui)
    check_views(page)

    def cursor_is_at(x: int, y: int) -> bool:
        screen = machine.screenshot()
        drawn = screen.crop((x - 40, y - 40, x + 40, y + 40)).getbbox()
        return drawn and drawn[:2] == pytest.approx((41, 41), abs=2) and not screen.crop((512, 384, 544, 416)).getbbox()

    machine.move_pointer(900, 600)
    machine.wait_for(lambda: cursor_is_at(900, 600), "the cursor to follow the tablet")

    machine.press("x")
    machine.wait_for_trace(f"^showcase: First key {LETTER}$")
    machine.click(330, 620)
    machine.wait_for_trace("^showcase: Second click 10,20$")
    machine.click(330, 620, "wheel-down")
    machine.wait_for_trace(f"^showcase: Second key {DOWN}$")

    machine.press("enter")
    gui.wait_for("Arrived")
    gui.wait_for("Ticked")
    assert 0 < machine.screenshot("dialog").getpixel((220, 315))[0] < 255, "the page is not blurred"
    machine.press("x")
    gui.wait_for_focus("Second")
    gui.click("First")
    machine.move_pointer(512, 384)

    # The page was taken before the pointer first moved, so without the arrow, which is now where it started.
    def is_page_again() -> bool:
        difference = ImageChops.difference(machine.screenshot(), page)
        difference.paste(BLACK, (512, 384, 512 + CURSOR, 384 + CURSOR))
        return not difference.getbbox()

    machine.wait_for(is_page_again, "the page as it was")

    machine.press("esc")
    machine.wait_for_trace("^showcase: stopped")


def test_an_emptied_number_is_refused(machine):
    machine.settings["Timeout.Seconds"] = 0xFFFF
    setup = SetupByKeyboard(machine).enter()

    # A field whose range starts at 0 takes no empty entry for a 0.
    setup.open("Advanced", "Power Management")
    setup.toggle("Wake on Alarm")
    setup.reach("Alarm Hour")
    setup.wait_for_focus("7")
    machine.press("backspace", "enter")
    setup.wait_for("Invalid Input Range")
    machine.screenshot("empty-number-refused")
    machine.press("enter")
    setup.wait_until_gone("Invalid Input Range")
    setup.wait_for_value("Alarm Hour", "7")


def test_a_picker_closes_when_the_focus_leaves_it(machine):
    machine.qemu_options += ["-rtc", "base=2024-03-02T09:05:40"]
    machine.add_boot_application("gallery")
    gui = Gui(machine.start())
    gui.wait_for("Looks")
    machine.press("f2")
    gui.click(gui.wait_for("01/31/2024").text)
    gui.wait_for_focus("01/31/2024")
    machine.press("enter")
    machine.wait_for_trace("^gallery: panel opened$")
    gui.wait_for_focus(" 31 ")
    machine.screenshot("picker-open")
    machine.press("tab")
    machine.wait_for_trace("^gallery: panel closed$")
    gui.wait_until_gone(" 31 ")
    machine.screenshot("picker-left")
    assert gui.find("01/31/2024")
