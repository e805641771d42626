"""What setup shows of the machine, and the dialog that sets the clock."""

import struct
import time

from harness import Machine
from harness.setup import Setup

WAIT_FOR_A_KEY = 0xFFFF
CLOCK = (924, 44)  # the main frame's clock, on the design screen
MONITOR_OVERRIDE_GUID = "B5E0A2D4-3C71-4F8E-9A26-7D14C0E59F83"
CPU_CORE_VOLTAGE, CPU_FAN = 0x93B, 0x935


def enter(machine: Machine) -> Setup:
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    return Setup(machine).enter()


def open_clock_dialog(setup: Setup) -> None:
    setup.machine.click(*CLOCK)
    setup.wait_for("System Date & Time setting")


def type_field(setup: Setup, label: str, value: str) -> None:
    """Replaces the value of the field under a label, and leaves it stored."""
    title = setup.wait_for(label)
    shown = field_value(setup, label)
    clicked = len(setup.machine.trace)
    setup.machine.click(title.centre[0], title.y + title.height + 20)
    # Keys and the pointer reach the firmware by separate ways: the keys must wait until the click has been taken.
    setup.wait_for_focus(shown, clicked)
    setup.machine.type(value)
    setup.machine.press("enter")


def field_value(setup: Setup, label: str) -> str:
    """The value in the field under a label."""
    title = setup.wait_for(label)
    below = [
        text.text
        for text in setup.texts
        if abs(text.x - title.x) < 16 and 0 < text.y - title.y < 80 and text.text != label
    ]
    return below[-1] if below else ""


def test_the_clock_dialog_sets_a_leap_day(machine: Machine):
    setup = enter(machine)
    open_clock_dialog(setup)
    machine.screenshot("clock-dialog")
    for label, value in [("Year", "2096"), ("Month", "2"), ("Date", "29"), ("Hour", "8"), ("Minute", "30")]:
        type_field(setup, label, value)
    setup.wait_for("2096")
    setup.click("Save")
    setup.wait_until_gone("System Date & Time setting")

    open_clock_dialog(setup)
    shown = [field_value(setup, label) for label in ("Month", "Date", "Year", "Hour")]
    assert shown == ["02", "29", "2096", "08"]


def ticks_on(setup: Setup, prompt: str) -> None:
    """The row's value moves on between two readings some seconds apart."""
    before = setup.value(prompt)
    time.sleep(3)
    assert setup.value(prompt) > before


def test_the_date_and_time_on_main_follow_the_clock_and_are_set_in_its_dialog(machine: Machine):
    machine.qemu_options += ["-rtc", "base=2024-03-02T09:05:40"]
    setup = enter(machine)
    assert setup.value("System Date") == "03/02/2024"
    setup.wait_for_focus("English")
    machine.press("down")
    setup.wait_for_focus("Security")  # past the date and the time, which take no focus
    ticks_on(setup, "System Time")
    machine.screenshot("main-page-time")

    open_clock_dialog(setup)
    shown = setup.focus
    machine.press("tab")
    setup.machine.wait_for(lambda: setup.focus != shown, "the focus to move on in the dialog")
    assert setup.find("System Date & Time setting")
    setup.click("Cancel")
    setup.wait_until_gone("System Date & Time setting")
    ticks_on(setup, "System Time")


def test_cancel_leaves_the_clock_alone(machine: Machine):
    setup = enter(machine)
    open_clock_dialog(setup)
    type_field(setup, "Year", "2090")
    setup.click("Cancel")
    setup.wait_until_gone("System Date & Time setting")
    open_clock_dialog(setup)
    assert field_value(setup, "Year") != "2090"


def test_the_pages_fit_a_screen_of_600_lines(machine: Machine):
    machine.use_netbook_panel()
    setup = enter(machine)
    machine.screenshot("main-frame-600")
    open_clock_dialog(setup)
    machine.screenshot("clock-dialog-600")
    assert setup.find("Save") and setup.find("Cancel")


def test_fixed_readings_reach_the_voltage_beside_its_question(machine: Machine):
    overrides = struct.pack("<HIHI", CPU_CORE_VOLTAGE, 1631, CPU_FAN, 0)
    machine.nvram.set("MonitorOverride", overrides, guid=MONITOR_OVERRIDE_GUID)
    setup = enter(machine)
    setup.open("Tuning")
    setup.reach("CPU Core Voltage")
    setup.wait_for("1.631V")
    machine.screenshot("tuning-voltages")


def test_the_sata_drives_are_named_by_their_port(machine: Machine):
    machine.add_disk()
    machine.add_disk()
    enter(machine)
    first = machine.wait_for_trace(r"^setup: SATA_1: (QEMU HARDDISK \(\d+\.\dGB\))")
    second = machine.wait_for_trace(r"^setup: SATA_2: (QEMU HARDDISK \(\d+\.\dGB\))")
    assert first.group(1) == second.group(1)


def test_without_the_board_information_the_pages_stay_usable(machine: Machine):
    for driver in ("MonitorChip", "PlatformInfo"):
        machine.remove_file(driver)
    setup = enter(machine)
    setup.open("Tuning")
    setup.reach("CPU Core Voltage")
    setup.open("Main")
    open_clock_dialog(setup)
    setup.click("Cancel")
    setup.wait_until_gone("System Date & Time setting")

