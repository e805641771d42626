"""The gallery of controls, on the real screen, keyboard and pointer."""

import re

from PIL import Image, ImageChops

from harness import build, update
from harness.gui import Gui
from harness.setup import Setup
from tools.fat import MIB, FatImage

PARKED = (1000, 16)
OUT_OF_THE_WAY = (1016, 104)  # beside the tabs, where no page draws
MOVING_AREA = (32, 112, 344, 176)  # the clock and the fans
THUMB_X, LIST_TOP, LIST_BOTTOM = 663, 104, 736
ROUNDING = 8  # by which a channel may differ from the reference
WAIT_FOR_A_KEY = 0xFFFF
WHITE = (255, 255, 255)


def expect_reference(machine, name: str, ignored=(0, 0, 0, 0)) -> None:
    reference = Image.open(build.ROOT / f"tests/gallery/references/{name}.png").convert("RGB")

    def matches() -> bool:
        difference = ImageChops.difference(machine.screenshot(name), reference)
        difference.paste((0, 0, 0), ignored)
        return max(high for _, high in difference.getextrema()) <= ROUNDING

    machine.wait_for(matches, f"the screen to look like {name}.png")


def expect_activation(machine, value: str) -> None:
    assert machine.wait_for_trace(r"^gallery: activated (.*)").group(1) == value


def thumb_top(machine) -> int:
    screen = machine.screenshot()
    return next(y for y in range(LIST_TOP, LIST_BOTTOM) if screen.getpixel((THUMB_X, y)) == WHITE)


def edit_values(machine, gui: Gui) -> None:
    machine.press("f2")
    gui.wait_for("Question 0")
    machine.press("enter")
    expect_reference(machine, "values")

    machine.press("esc", "down", "backspace", "backspace", "7", "enter")
    gui.wait_for("Invalid Input Range")
    machine.press("enter")
    gui.wait_for_focus("50")
    machine.press("backspace", "backspace", "2", "1", "enter")
    expect_activation(machine, "18")
    machine.press("down", "down", "-")
    expect_activation(machine, "-13")

    prompt = gui.wait_for("Question 12")
    machine.click(500, prompt.centre[1])
    machine.wait_for(lambda: any(t.text == "Option 9" and t.x < 640 and t.y < prompt.y for t in gui.texts), "the list above")
    machine.press("pgdn", "up", "enter")
    expect_activation(machine, "13")
    machine.press("+")
    expect_activation(machine, "14")

    gui.click("01/31/2024")
    gui.wait_for_focus("01/31/2024")
    machine.press("enter", "right", "up")
    gui.wait_for(" 02 ")
    machine.screenshot("picker-open")
    gui.click("Set")
    expect_activation(machine, "02/29/2024 07:30:09")


def scroll_list(machine, gui: Gui) -> None:
    machine.click(500, gui.wait_for("Question 13").centre[1])
    for _ in range(2):
        machine.click(500, 300, "wheel-down")
    gui.wait_until_gone("Question 0")
    machine.press("pgdn")
    gui.wait_for("Question 27")
    halfway = thumb_top(machine)
    machine.press("end")
    gui.wait_for("Question 59")
    assert LIST_TOP < halfway < thumb_top(machine)
    machine.drag((300, 200), (300, 640))
    gui.wait_for("Question 37")


def rearrange(machine, gui: Gui) -> None:
    machine.press("f3")
    machine.drag(gui.wait_for("Device 1").centre, gui.wait_for("Device 3").centre)
    expect_activation(machine, "2 3 1 4 5 6 7 8 9 10 11 12")

    gui.click("Node 2")
    gui.wait_for_focus("Node 2")
    machine.press("right")
    gui.wait_for("Node 2.3")
    machine.press("pgdn", "left")
    gui.wait_until_gone("Node 2.3")


def push_fan_handle(machine) -> None:
    first, second, lower = (136, 682), (235, 633), 700
    machine.drag(second, (first[0] - 20, lower))
    expect_activation(machine, "none")
    machine.move_pointer(*PARKED)

    def both_are_level() -> bool:
        screen = machine.screenshot("fan")
        return all(screen.getpixel((x, lower)) == WHITE for x in (first[0], first[0] + 24))

    machine.wait_for(both_are_level, "the first handle to be pushed down, and the second to stop beside it")


def test_gallery(machine):
    machine.qemu_options += ["-rtc", "base=2024-03-02T09:05:40"]
    machine.add_boot_application("gallery")
    machine.start()
    gui = Gui(machine)
    gui.wait_for("Looks")
    machine.move_pointer(*PARKED)
    expect_reference(machine, "looks")

    edit_values(machine, gui)
    scroll_list(machine, gui)
    rearrange(machine, gui)

    machine.move_pointer(*PARKED)
    machine.press("f4", "f3", "f4")
    expect_reference(machine, "gauges", MOVING_AREA)
    assert gui.find("Saturday") and gui.find("03/02/2024")
    push_fan_handle(machine)
    gui.wait_until_gone("09:05")


def test_the_readme_pictures_show_a_machine_in_use(machine):
    """Taken on a machine that looks like a user's: named drives, live readings, a capsule to read. The pictures are
    kept in the test's folder, for docs/screenshots."""
    system = FatImage.create(machine.folder / "system.img", "SYSTEM", 8 * MIB)
    system.write("EFI/BOOT/BOOTX64.EFI", build.efi("boot_probe"))
    machine.board.nvme_disks.append(system.path)
    machine.board.disks.append(FatImage.create(machine.folder / "data.img", "DATA", 1024 * MIB).path)
    machine.usb = FatImage.create(machine.folder / "stick.img", "STICK")
    machine.board.usb_drive = machine.usb.path
    machine.add_boot_application("boot_probe")
    machine.usb.write("BIOS/K320M.CAP", update.signed_capsule())
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    setup = Setup(machine).enter()
    machine.move_pointer(*OUT_OF_THE_WAY)

    machine.press("f7")
    setup.wait_for("Boot Priority")
    for name in ("NVMe Drive: SYSTEM", "USB Drive: STICK", "RPM", "°C"):
        setup.wait_for(name)
    machine.wait_for(lambda: any(re.fullmatch(r"SATA_\d: QEMU HARDDISK.*", text.text) for text in setup.texts),
                     "the SATA drive's model")
    setup.settle(15)  # the temperature graph's first points
    machine.screenshot("easy")

    machine.press("f7")
    setup.open("Advanced", "CPU Configuration")
    for reading in (r"\d+ MHz", r"\d+°C", r"\d+\.\d+ V"):
        machine.wait_for(lambda: any(re.fullmatch(reading, text.text) for text in setup.texts), reading)
    machine.move_pointer(*OUT_OF_THE_WAY)
    machine.screenshot("cpu")

    machine.press("f6")
    setup.wait_for("Optimize All")
    setup.click("CPU FAN")
    setup.settle()
    machine.move_pointer(*OUT_OF_THE_WAY)
    machine.screenshot("fans")
    machine.press("esc")
    setup.wait_until_gone("Optimize All")

    setup.open("Tool", "Firmware Update")
    setup.wait_for("Please select the BIOS update method.")
    machine.press("enter", "enter")
    setup.wait_until_gone("Please select the BIOS update method.")
    setup.click("<DIR>")
    setup.click(setup.wait_for("K320M.CAP").text)
    setup.wait_for("Do you want to read this file?")
    setup.click("Yes")
    setup.wait_for("Version: 0411")
    setup.settle()
    machine.move_pointer(*OUT_OF_THE_WAY)
    machine.screenshot("update")
