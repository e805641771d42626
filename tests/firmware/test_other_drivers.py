"""The firmware's own drivers, worked through our setup as a user works them."""

import re
import shutil

import pytest

from harness import Machine
from harness.setup import Setup, SetupByKeyboard

WAIT_FOR_A_KEY = 0xFFFF
GUEST_SWITCH_PORT = 0x3FF  # the guest driver publishes its form while this is not zero
DRIVER_TEXT = "Invalid IP address!"
KEYS_ENROLLED = "/usr/share/OVMF/OVMF_VARS_4M.ms.fd"


@pytest.fixture(params=[SetupByKeyboard, Setup], ids=["keyboard", "mouse"])
def setup(request, machine: Machine) -> Setup:
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    return request.param(machine)


def ram_disk_sizes(setup: Setup) -> list[int]:
    spans = (re.search(r"RAM Disk \d+: \[0x(\w+), 0x(\w+)\]", text.text) for text in setup.page)
    return [int(span[2], 16) - int(span[1], 16) + 1 for span in spans if span]


def test_a_ram_disk_gets_the_size_that_was_typed(setup: Setup, machine: Machine):
    setup.enter()
    setup.open("Advanced", "RAM Disk Configuration", "Create raw")
    # The driver gives the field its value when setup starts; the form's update after that must keep it.
    assert setup.value("Size (Hex)") == "1000"
    setup.type_value("Size (Hex)", "100000")
    machine.screenshot("size-typed")
    setup.activate("Create & Exit")
    setup.go_back()
    machine.wait_for(lambda: ram_disk_sizes(setup), "the new RAM disk in the list")
    assert ram_disk_sizes(setup) == [0x100000]
    machine.screenshot("ram-disk-list")


def leave_with_escape(setup: Setup) -> None:
    setup.machine.press_until("esc", lambda: setup.find("Quit without saving?"))
    setup.answer("Ok")


def leave_by_command(setup: Setup) -> None:
    setup.command("Discard Changes & Exit")


@pytest.mark.parametrize("leave", [leave_with_escape, leave_by_command], ids=["escape", "command"])
def test_a_change_in_another_drivers_form_is_dropped_for_good(machine: Machine, leave):
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    setup = SetupByKeyboard(machine)
    setup.enter()
    setup.open("Advanced", "OVMF Platform Configuration")
    prompt = "Change Preferred Resolution"
    stored = setup.value(prompt)

    setup.choose(prompt, "800x600")
    leave(setup)
    machine.wait_for_trace("^setup: left")
    # Nothing boots, so setup comes back: with the stored value, and nothing to save.
    machine.wait_for_trace("^setup: entering")
    setup.open("Advanced", "OVMF Platform Configuration")
    assert setup.value(prompt) == stored
    setup.open_save_popup()
    assert not [text.text for text in setup.texts if "]->[" in text.text]
    machine.screenshot("nothing-to-save")
    setup.answer("Ok")
    machine.wait_for_reset()
    setup.enter()
    setup.open("Advanced", "OVMF Platform Configuration")
    assert setup.value(prompt) == stored



def test_another_drivers_popup_asks_and_its_answer_counts(machine: Machine):
    shutil.copyfile(KEYS_ENROLLED, machine.nvram.path)
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    setup = Setup(machine)
    setup.enter()
    setup.open("Advanced", "Secure Boot Configuration")
    for answer in ["No", "Yes"]:
        setup.activate("Reset Secure Boot Keys")
        setup.wait_for("initialized from defaults")
        machine.screenshot(f"reset-keys-{answer}")
        setup.answer(answer)
        setup.wait_until_gone("initialized from defaults")
        # Without default keys to enrol, the reset leaves none.
        machine.wait_for(lambda: (machine.nvram.get("PK") is None) == (answer == "Yes"), f"the keys after {answer}")



def test_text_that_a_driver_writes_leaves_the_screen_with_its_callback(machine: Machine):
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    machine.add_driver("guest_driver")
    setup = Setup(machine)
    setup.enter()
    machine.qmp.monitor(f"o /b {GUEST_SWITCH_PORT:#x} 1")
    setup.open("Advanced", "Guest", "Write Text")
    machine.wait_for_trace("^guest: text written")
    machine.wait_for_console_text(DRIVER_TEXT)
    machine.screenshot("driver-text")
    machine.press("enter")
    machine.wait_for(lambda: not machine.find_console_text(DRIVER_TEXT), "the driver's text to leave the screen")
    setup.wait_for("Write Text")
    machine.screenshot("setup-again")



def test_an_adapters_own_driver_shows_its_form(machine: Machine):
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    machine.settings["Network.Enabled"] = 1
    machine.board.nic_rom = True
    setup = Setup(machine)
    setup.enter()
    setup.open("Advanced", "iPXE (52:54:00:12:34:56)")
    assert setup.value("Driver") == "virtio-net"
    machine.screenshot("adapter-form")

