"""The text-mode dialogs as other drivers get them, and the text-mode setup."""

import re
import time
from dataclasses import replace

from harness import Machine, efi
from harness.setup import Setup

CELL_WIDTH = 8
CELL_HEIGHT = 19


def shows(machine: Machine, *texts: str) -> list[str]:
    """Waits until the console has all the texts, and returns its lines."""

    def lines() -> list[str] | None:
        seen = machine.console_lines()
        return seen if all(any(text in line for line in seen) for text in texts) else None

    return machine.wait_for(lines, f"{texts} on the console")


def check_message_box(machine: Machine):
    lines = shows(machine, "Question 1", "│This message is exactly sixty columns wide,│", "so it must wrap.", "Yes", "└")
    top = next(line for line in lines if "Question 1" in line)
    left, right = top.index("┌"), top.index("┐")
    assert right - left + 1 == 45 and abs(left + right + 1 - machine.screenshot().width // CELL_WIDTH) <= 1
    machine.screenshot("message_box")

    for number, keys, answer in ((1, ["enter"], "0"), (2, ["right", "enter"], "1"), (3, ["esc"], "1")):
        shows(machine, f"Question {number}")
        machine.press(*keys)
        assert machine.wait_for_trace(r"dialogs: answer (\d+)")[1] == answer


def check_popup_menu(machine: Machine):
    lines = shows(machine, "First menu", "Entry 00", "▲", "▼", "Pick one")
    assert not any("Entry 29" in line or "Secret" in line for line in lines)
    machine.screenshot("popup_menu")
    machine.press("up")
    assert not any("Entry 00" in line for line in shows(machine, "Entry 29"))
    machine.press("down", "down", "enter")
    machine.wait_for_trace("dialogs: menu Success 3$")

    shows(machine, "Second menu")
    machine.press("s")
    machine.wait_for_trace("dialogs: menu Success 30$")
    assert not any("Entry" in line for line in shows(machine, "Question 3", "so it must wrap."))
    machine.press("x")


def check_input_box(machine: Machine):
    shows(machine, "Sign in")
    machine.type("Ada")
    machine.press("enter")
    machine.type("qzqz")
    assert not any("qz" in line for line in shows(machine, "[Ada", "[****"))
    machine.screenshot("input_box")
    machine.press("enter")
    machine.wait_for_trace("dialogs: input Success Ada qzqz$")

    shows(machine, "Once more")
    machine.press("backspace", "x", "esc")
    machine.wait_for_trace("dialogs: input Aborted Ada qzqz$")


def check_progress_box(machine: Machine):
    for percent, blocks in ((50, 17), (100, 43)):
        machine.wait_for_trace(f"dialogs: progress {percent}$")
        colours = machine.screenshot(f"progress_{percent}").convert("RGB").getcolors()
        cyan = sum(count for count, (red, green, blue) in colours if red == 0 and green == blue > 0)
        assert cyan == blocks * CELL_WIDTH * 19
        machine.press("x")


def test_dialogs_of_the_post_manager(machine: Machine):
    machine.settings["Timeout.Seconds"] = 0
    machine.add_boot_application("post_dialogs")
    machine.start()
    check_message_box(machine)
    check_popup_menu(machine)
    check_input_box(machine)
    check_progress_box(machine)
    shows(machine, "Настройки → │ ok")


def use_text_setup(machine: Machine):
    """Builds the setup driver into the image in the form that opens the text-mode setup in place of POST."""
    sections = machine.manifest.file("VorlanSetup").sections
    code = next(index for index, section in enumerate(sections) if section.type == "PE32")
    sections[code] = replace(sections[code], path=str(efi("text_setup")))
    machine.settings["Passwords.QuietBoot"] = 0


def test_text_mode_setup(machine: Machine):
    use_text_setup(machine)
    machine.start()

    shows(machine, "Pinboard", "Select Screen")
    machine.press("right")
    shows(machine, "System Language", "[English]", "The language of the setup.")
    machine.screenshot("main")

    machine.press("right", "right", "enter")
    shows(machine, "Virtualization", "IOMMU")
    machine.press("enter")
    shows(machine, "─ Virtualization ─")
    machine.screenshot("options")
    machine.press("up", "enter")
    machine.wait_for(lambda: not machine.find_console_text("IOMMU"), "the dependent row to go")

    machine.press("esc")
    shows(machine, "Storage Configuration")
    machine.press(*["down"] * 8, "enter")
    shows(machine, "Sample Driver     Repair Required")
    machine.press("enter")
    shows(machine, "Sample Controller     Healthy", "Sample Device     Repair Required")
    machine.press("down", "enter")
    shows(machine, "The device is working properly.")
    machine.press("enter")
    shows(machine, "Sample Device     Healthy")

    machine.press("esc", "esc", "right", "right", "down", *"99999", "enter")
    shows(machine, "POST Delay", "Invalid Input Range")

    machine.press("enter", "left", "left", "left", "esc")
    x, y = machine.wait_for_console_text("Quit without saving?")
    # Only against the page's gray can a shadow be seen: it covers the two columns to the right of the box.
    screen = machine.screenshot("exit").convert("RGB")
    beside = [screen.getpixel((x + CELL_WIDTH * column, y)) == (0, 0, 0) for column in range(21, 25)]
    assert beside == [False, True, True, False]
    machine.press("enter")
    machine.wait_for_trace("text setup: left")


def test_the_text_mode_setup_carries_out_the_exit_page(machine: Machine):
    use_text_setup(machine)
    machine.start()
    shows(machine, "Pinboard", "Select Screen")
    machine.press("left")
    shows(machine, "Save Changes & Exit", "Restore User Defaults")
    machine.skip_trace()
    machine.press(*["down"] * 4, "enter")
    shows(machine, "Save configuration?")
    machine.screenshot("exit_command")
    machine.press("enter")
    machine.wait_for_trace("^engine: saved: Success")

    machine.press("up", "up", "up", "enter")
    shows(machine, "Save configuration and exit?")
    machine.press("enter")
    machine.wait_for_trace("text setup: left")


def test_a_text_menu_over_the_graphical_setup_takes_the_pointer(machine: Machine):
    guest_switch_port = 0x3FF
    machine.settings["Timeout.Seconds"] = 0xFFFF
    machine.add_driver("guest_driver")
    setup = Setup(machine).enter()
    machine.qmp.monitor(f"o /b {guest_switch_port:#x} 1")
    setup.open("Advanced", "Guest")
    setup.activate("Text Menu")

    x, y = machine.wait_for_console_text("Leeks")
    machine.screenshot("text_menu_over_setup")
    machine.click(x + CELL_WIDTH, y + 9)  # On an entry: the menu takes no clicks of its own.
    machine.click(x + CELL_WIDTH * 4, y - 19 * 2 + 9)  # On its title: still the menu.
    time.sleep(1)  # The menu reads the pointer every 50 ms.
    assert not machine.find_trace("^guest: text menu") and machine.find_console_text("Leeks")
    machine.click(8, 8)  # Beside it: as ESC.
    assert machine.wait_for_trace(r"^guest: text menu (\w+)")[1] == "Aborted"
    machine.wait_for(lambda: not machine.find_console_text("Leeks"), "the menu to go")
    machine.screenshot("after_text_menu")



def background(screen, place: tuple[int, int]) -> tuple[int, int, int]:
    """The colour of the cell whose text starts at that pixel."""
    return screen.getpixel((place[0] + 1, place[1] + 1))


def main_area(lines: list[str]) -> list[str]:
    """The bracketed values of the page's main area, top to bottom."""
    return [value for line in lines if line.count("│") >= 2 for value in re.findall(r"\[([^]]*)]", line.split("│")[1])]


def popup_entries(lines: list[str], title: str, count: int) -> list[str]:
    top = next(index for index, line in enumerate(lines) if f"─ {title} ─" in line)
    return [line.split("│")[2].strip() for line in lines[top + 1 : top + 1 + count]]


def test_the_tab_bar_and_an_ordered_list_in_the_text_mode_setup(machine: Machine):
    use_text_setup(machine)
    machine.add_driver("priorities_driver")
    machine.start()

    # Every top-level page has a tab, and the one shown stands out.
    shows(machine, "Pinboard  Main  Tuning  Advanced  Monitor  Boot  Tool  Exit")
    machine.press("right", "right", "right")
    shows(machine, "Boot Priorities")
    screen = machine.screenshot("tab_bar")
    tabs = {name: background(screen, machine.find_console_text(name)) for name in ("Main", "Advanced", "Monitor")}
    assert tabs["Advanced"] != tabs["Main"] == tabs["Monitor"]

    machine.press_until("down", lambda: machine.find_console_text("Another driver's order"))
    machine.press("enter")
    lines = shows(machine, "Boot Priority", "Machine Name")
    # Below the top level the bar shows only the way up.
    tab_bar = lines[next(index for index, line in enumerate(lines) if "Vorlan Setup" in line) + 1]
    assert tab_bar.strip() == "Advanced"
    devices = ["Hard Disk", "USB Drive", "Network", "Built-in Shell"]
    assert main_area(lines) == devices

    machine.press("enter")
    assert popup_entries(shows(machine, "─ Boot Priority ─"), "Boot Priority", 4) == devices
    machine.screenshot("ordered_list")
    machine.press("-")
    moved = ["USB Drive", "Hard Disk", "Network", "Built-in Shell"]
    machine.wait_for(lambda: popup_entries(machine.console_lines(), "Boot Priority", 4) == moved, "Hard Disk to go down")
    machine.press("+", "down", "down", "-", "-")  # The last press finds no entry below.
    reordered = ["Hard Disk", "USB Drive", "Built-in Shell", "Network"]
    machine.wait_for(lambda: popup_entries(machine.console_lines(), "Boot Priority", 4) == reordered, "the new order")
    machine.screenshot("ordered_list_moved")
    machine.press("esc")  # The order is kept however the popup closes.
    machine.wait_for(lambda: main_area(machine.console_lines()) == reordered, "the new order on the page")

    # A click outside a text entry cancels it, one inside does not.
    machine.press("down", "enter")
    x, y = machine.wait_for_console_text("Machine Name─┐")
    machine.type("Lab")
    machine.click(x + CELL_WIDTH * 2, y + CELL_HEIGHT + 9)
    time.sleep(1)  # The entry reads the pointer every 50 ms.
    assert machine.find_console_text("Machine Name─┐") and machine.find_console_text("Lab")
    machine.screenshot("text_entry")
    machine.click(8, 8)
    machine.wait_for(lambda: not machine.find_console_text("Machine Name─┐"), "the entry to close")
    assert "Lab" not in "".join(machine.console_lines())
    machine.press("enter")
    machine.wait_for_console_text("Machine Name─┐")
    machine.type("Lab")
    machine.press("enter")
    shows(machine, "Machine Name                         Lab")

    # A right click on the main area asks whether to quit. The box takes no clicks, not even on its buttons.
    machine.click(x, y, button="right")
    shows(machine, "Quit without saving?")
    yes = machine.find_console_text("Yes")
    machine.click(yes[0] + CELL_WIDTH, yes[1] + 9)
    time.sleep(1)
    assert machine.find_console_text("Quit without saving?")
    machine.screenshot("quit_box")
    machine.press("esc")

    # A click on the key help's F4 line saves.
    x, y = machine.wait_for_console_text("F4: Save & Exit")
    machine.click(x + CELL_WIDTH, y + 9)
    shows(machine, "Save configuration and exit?")
    machine.press("enter")
    machine.wait_for_trace("text setup: left")
    stored = machine.nvram.get("Priorities")
    assert stored[:4] == bytes([1, 2, 4, 3]) and stored[4:].decode("utf-16-le").rstrip("\0") == "Lab"
