"""The start screen and the two boot screens behind it, in a build of the driver that opens the start screen as soon as
setup has started."""

import struct
from dataclasses import replace

from harness import Machine, efi
from harness.booting import add_probe_option, next_launch
from harness.gui import Gui
from harness.setup import Setup

WAIT_FOR_A_KEY = 0xFFFF
FRONT_HINT = "Drag the buttons to arrange them"
BOOT_HINT = "Drag the boot options into the order"
PARKED = (1000, 16)


def numbers(data: bytes | None) -> list[int]:
    return [number for (number,) in struct.iter_unpack("<H", data or b"")]


def open_front_page(machine: Machine) -> Gui:
    sections = machine.manifest.file("VorlanSetup").sections
    code = next(index for index, section in enumerate(sections) if section.type == "PE32")
    sections[code] = replace(sections[code], path=str(efi("front_page_setup")))
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    machine.start()
    machine.wait_for_trace("^post: waiting for hot keys")
    machine.press("del")
    machine.wait_for_trace("^front page: shown")
    gui = Gui(machine)
    gui.wait_for(FRONT_HINT)
    return gui


def left_to_right(gui: Gui, captions: list[str]) -> list[str]:
    found = {caption: gui.find(caption) for caption in captions}
    return sorted(captions, key=lambda caption: found[caption].x) if all(found.values()) else []


def drag_onto(machine: Machine, gui: Gui, moved: str, target: str) -> None:
    start, end = gui.wait_for(moved).centre, gui.wait_for(target).centre
    machine.drag(start, (end[0] + (8 if end[0] > start[0] else -8), end[1] + (8 if end[1] > start[1] else -8)), 12)
    machine.move_pointer(*PARKED)


def test_buttons_are_arranged_and_the_boot_screens_reorder_and_boot(machine: Machine):
    for number in range(3):
        add_probe_option(machine, number, "return")
    gui = open_front_page(machine)
    captions = ["Enter Setup", "Leave Setup", "Built-in Shell", "Boot Order", "Boot Menu"]
    machine.move_pointer(*PARKED)
    machine.wait_for(lambda: left_to_right(gui, captions) == captions, "the buttons in the table's order")
    machine.screenshot("front-page")

    drag_onto(machine, gui, "Enter Setup", "Built-in Shell")
    moved = ["Leave Setup", "Built-in Shell", "Enter Setup", "Boot Order", "Boot Menu"]
    machine.wait_for(lambda: left_to_right(gui, captions) == moved, "the dragged order")

    # The boot page writes the dragged order, and only when asked to.
    gui.click("Boot Order")
    gui.wait_for(BOOT_HINT)
    machine.move_pointer(*PARKED)
    machine.screenshot("boot-page")
    drag_onto(machine, gui, "Option 0", "Option 2")
    machine.wait_for(lambda: gui.find("Option 0").y > gui.find("Option 2").y, "Option 0 at the end")
    assert numbers(machine.nvram.get("BootOrder")) == [0, 1, 2]
    gui.click("Apply")
    gui.wait_for("Save configuration and exit?")
    gui.click("Ok")
    gui.wait_for(FRONT_HINT)
    machine.wait_for(lambda: numbers(machine.nvram.get("BootOrder")) == [1, 2, 0], "the new boot order in NVRAM")

    # The BBS menu boots the pick at once, and the launch comes back to the start screen.
    gui.click("Boot Menu")
    gui.wait_for("Choose a device to start from it now.")
    machine.move_pointer(*PARKED)
    machine.screenshot("bbs-menu")
    machine.skip_trace()
    gui.click("Option 2")
    assert next_launch(machine)[0] == 2
    gui.wait_for(FRONT_HINT)

    # The button order is kept by a save.
    gui.click("Enter Setup")
    setup = Setup(machine)
    setup.wait_for("System Language")
    setup.settle()
    setup.save_and_reset()
    assert numbers(machine.nvram.get("FPLayoutOrder")) == [6, 7, 5, 8, 9]
    machine.wait_for_trace("^post: waiting for hot keys")
    machine.press("del")
    machine.wait_for_trace("^front page: shown")
    machine.wait_for(lambda: left_to_right(gui, captions) == moved, "the saved order")


def test_the_screens_are_whole_on_the_smaller_screen(machine: Machine):
    machine.use_netbook_panel()
    add_probe_option(machine, 0, "return")
    gui = open_front_page(machine)
    machine.move_pointer(1000, 8)
    for caption in ["Enter Setup", "Leave Setup", "Built-in Shell", "Boot Order", "Boot Menu"]:
        assert gui.wait_for(caption).y + gui.find(caption).height < 600
    assert machine.screenshot("front-page-600").size == (1024, 600)

    machine.press("right", "right", "right", "enter")
    gui.wait_for(BOOT_HINT)
    apply = gui.wait_for("Apply")
    assert apply.y + apply.height < 600
    machine.screenshot("boot-page-600")
    machine.press("esc")
    gui.click("Cancel")
    gui.wait_for(BOOT_HINT)
