"""Machines that push the firmware to its edges: a full variable store, no screen, a great many boot options, odd
screens and whole-disk options."""

import pytest

from harness import Machine
from harness.booting import PROBE
from harness.nvram import Nvram
from harness.setup import SetupByKeyboard

FILLER_GUID = "6F3A1C2E-9B47-4D85-A0E2-7C51D8B3F946"
FILLER_SIZE = 30000


def fill_store(nvram: Nvram) -> None:
    """Leaves no room for a single variable more, as another operating system might."""
    for name in (f"Filler{number:02}" for number in range(100)):
        if (room := nvram.room(name)) <= 0:
            return
        nvram.set(name, b"\xa5" * min(room, FILLER_SIZE), guid=FILLER_GUID)


def test_a_full_store_leaves_the_consoles_the_boot_and_setup_on_request(machine: Machine):
    fill_store(machine.nvram)
    machine.usb.write("EFI/BOOT/BOOTX64.EFI", PROBE)

    machine.start()
    machine.wait_for_trace("^post: waiting for hot keys")
    assert machine.wait_for_console_text("The variable store is full")
    machine.screenshot("full_store_post")
    assert not machine.find_trace("^setup: entering")
    machine.wait_for_trace("^probe: current=FFFF")
    assert machine.trace.count("board: the variable store is full") == 1

    # The keyboard reaches setup, and works there.
    machine.reset()
    setup = SetupByKeyboard(machine).enter()
    setup.tab("Boot")
    machine.screenshot("full_store_setup")
