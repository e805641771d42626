"""The firmware's own drivers, worked through our setup as a user works them."""

import re

import pytest

from harness import Machine
from harness.setup import Setup, SetupByKeyboard

WAIT_FOR_A_KEY = 0xFFFF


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
