"""The main road: enter the graphical setup, change something, save, and boot."""

import re
import struct

import pytest

from harness import Machine
from harness.booting import add_probe_option, next_launch
from harness.setup import Setup, SetupByKeyboard

WAIT_FOR_A_KEY = 0xFFFF
GUEST_SWITCH_PORT = 0x3FF


@pytest.fixture(params=[SetupByKeyboard, Setup], ids=["keyboard", "mouse"])
def setup(request, machine: Machine) -> Setup:
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    return request.param(machine)


def boot_order(machine: Machine) -> list[int]:
    return [number for (number,) in struct.iter_unpack("<H", machine.nvram.get("BootOrder"))]


def test_settings_are_changed_listed_saved_and_logged(setup: Setup, machine: Machine):
    setup.enter()
    assert setup.tabs == ["Pinboard", "Main", "Tuning", "Advanced", "Monitor", "Boot", "Tool", "Exit"]
    assert setup.help.startswith("The language of the setup")

    # A no-submit rule refuses the save, and the edits stay.
    setup.open("Tuning", "Power Delivery")
    setup.wait_for("Tuning\\Power Delivery")
    setup.toggle("Custom Power Limits")
    setup.type_value("Sustained Power Limit", "120")
    assert setup.help.startswith("The power that the processor may draw for any")
    stored = machine.nvram.path.read_bytes()
    setup.open_save_popup()
    setup.answer("Ok")
    setup.wait_for("must not exceed the boost power limit")
    setup.answer("Ok")
    setup.open("Tuning")
    assert setup.value("Sustained Power Limit") == "120"
    assert machine.nvram.path.read_bytes() == stored
    setup.command("Discard Changes")

    setup.open("Advanced", "Storage Configuration")
    assert not setup.find("NVMe RAID")
    setup.choose("SATA Mode", "RAID")
    setup.wait_for("NVMe RAID")
    setup.go_back()
    setup.activate("Onboard Devices")
    setup.toggle("Wireless Module")
    setup.toggle("Wireless Module")
    setup.type_value("I/O Address", "2f8")

    changes = ["SATA Mode [AHCI]->[RAID]", "I/O Address [3f8]->[2f8]"]
    setup.open_save_popup()
    assert [text.text for text in setup.texts if "]->[" in text.text] == changes
    machine.screenshot("save-popup")
    setup.answer("Ok")
    machine.wait_for_reset()
    assert (machine.settings["Setup.SataMode"], machine.settings["Peripherals.SerialBase"]) == (1, 0x2F8)

    setup.enter()
    setup.use_tool("Last Modified")
    setup.wait_for("Show the items that you last modified")
    stamp, *lines = [text.text for text in setup.texts if text.text.endswith("]")]
    assert re.fullmatch(r"\[20\d\d/\d\d/\d\d \d\d:\d\d:\d\d\]", stamp) and lines == changes
    setup.answer("Cancel")

    setup.open("Advanced", "Storage Configuration")
    for command, mode in [
        ("Save as User Defaults", "RAID"),
        ("Load Optimized Defaults", "AHCI"),
        ("Restore User Defaults", "RAID"),
    ]:
        setup.command(command)
        setup.open("Advanced")
        assert setup.value("SATA Mode") == mode, command

    setup.choose("SATA Mode", "AHCI")
    setup.command("Discard Changes & Exit")
    machine.wait_for_trace("^setup: left")
    assert machine.settings["Setup.SataMode"] == 1


def test_boot_options_are_booted_disabled_and_deleted(setup: Setup, machine: Machine):
    for number in range(4):
        add_probe_option(machine, number, "return")
    machine.start()

    # The boot menu boots the choice. Every probe returns, so setup follows.
    machine.wait_for_trace("^post: waiting for hot keys")
    machine.press("f8")
    setup.wait_for("Please select boot device:")
    machine.screenshot("boot-menu")
    setup.pick("Option 2")
    assert next_launch(machine)[0] == 2
    setup.wait_for("System Language")

    setup.open("Boot")
    machine.skip_trace()
    setup.activate("Option 1")
    assert next_launch(machine)[0] == 1

    setup.choose("Delete Boot Option", "Option 3")
    setup.wait_for("Boot Option Deleted Successfully")
    setup.answer("Ok")
    setup.choose("Boot Option #1", "Disabled")
    setup.save_and_reset()
    assert machine.nvram.get("Boot0003") is None
    assert machine.nvram.get("Boot0000")[0] & 1 == 0
    assert boot_order(machine)[0] == 1 and boot_order(machine)[-1] == 0

    machine.wait_for_trace("^post: waiting for hot keys")
    machine.press("f8")
    setup.wait_for("Please select boot device:")
    assert not setup.find("Option 0")
    machine.press("esc")
    assert next_launch(machine)[0] == 1


def test_other_drivers_forms_dialogs_and_health(setup: Setup, machine: Machine):
    machine.settings["Network.Enabled"] = 1
    machine.add_driver("guest_driver")
    setup.enter()

    setup.open("Advanced", "Driver Health", "Sample Driver")
    setup.activate("Sample Device")
    setup.wait_for("The device is working properly.")
    setup.answer("Ok")
    machine.wait_for(lambda: "Healthy" in setup.find("Sample Device").text, "the repaired state")
    # Each state stands in a column of its own, whatever the length of the name before it. The focused row's colour
    # may light one column more of a glyph's edge.
    states = [setup.fields(name)[-1][0] for name in ("Sample Controller", "Sample Device")]
    assert abs(states[0] - states[1]) <= 1, states
    setup.go_back()
    setup.go_back()

    machine.qmp.monitor(f"o /b {GUEST_SWITCH_PORT:#x} 1")
    setup.activate("Guest")
    setup.activate("Show Dialogs")
    setup.wait_for("Shall the guest go on?")
    machine.screenshot("message-box")
    setup.answer("No")
    setup.pick("Pears")
    setup.wait_for("Progress: 42%")
    machine.screenshot("progress-box")
    machine.press("spc")
    machine.wait_for_trace("^guest: answer 1, choice 1")
    machine.qmp.monitor(f"o /b {GUEST_SWITCH_PORT:#x} 0")
    setup.wait_until_gone("Guest")

    for title, text in [("OVMF Platform Configuration", "Preferred Resolution"), ("RAM Disk Configuration", "Create raw")]:
        setup.activate(title)
        setup.wait_for(text)
        machine.screenshot(title)
        setup.go_back()
    setup.activate("iSCSI Configuration")
    setup.type_value("iSCSI Initiator Name", "iqn.2026-03.test:vorlan")
    setup.save_and_reset()

    setup.enter()
    setup.open("Advanced", "iSCSI Configuration")
    assert setup.value("iSCSI Initiator Name") == "iqn.2026-03.test:vorlan"


def test_send_form_shows_only_the_applications_form(setup: Setup, machine: Machine):
    machine.settings["Timeout.Seconds"] = 0
    machine.add_boot_application("guest_application")
    machine.start()
    setup.wait_for("Send Again")
    assert setup.tabs == ["Guest"]

    setup.activate("Send Again")
    setup.wait_for("SendForm Unsupported")
    setup.answer("Ok")
    machine.wait_for_trace("^guest: SendForm: Unsupported")

    machine.press("esc")
    setup.wait_for("Quit without saving?")
    setup.answer("Ok")
    machine.wait_for_trace("^guest: SendForm: Success")
    for text in ["Shall the guest go on?", "Pears", "Picking"]:
        machine.wait_for_console_text(text)
        if text == "Picking":
            machine.wait_for_trace("^guest: waiting for a key")
        machine.press("enter")
    machine.wait_for_trace("^guest: answer 0, choice 0")
