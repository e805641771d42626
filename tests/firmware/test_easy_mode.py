"""The easy mode: the one-screen overview, its choices, and the way back to the advanced mode."""

import re
import struct

import pytest
from PIL import ImageChops

from harness import Machine
from harness.booting import add_probe_option, next_launch
from harness.load_option import ACTIVE, LoadOption
from harness.setup import Setup

WAIT_FOR_A_KEY = 0xFFFF
HIDDEN = 0x8
TUNING_MODE = 438  # of "Setup"
PERFORMANCE_BOOST, POWER_SAVING = 8, 13  # of "TuningSettings"
TUNING_GUID = "C05FBA7D-7A92-49E0-BCEE-233B14DCA803"
# Where the page draws its temperature graph and the first fan.
GRAPH = (356, 149, 632, 205)
FIRST_FAN = (32, 524, 64, 556)


@pytest.fixture
def setup(machine: Machine) -> Setup:
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    return Setup(machine)


def enter_easy_mode(setup: Setup) -> None:
    setup.enter()
    setup.machine.press("f7")
    setup.wait_for("Boot Priority")
    setup.settle()


def boot_order(machine: Machine) -> list[int]:
    return [number for (number,) in struct.iter_unpack("<H", machine.nvram.get("BootOrder"))]


def drawn(machine: Machine, area: tuple[int, int, int, int]) -> int:
    """The pixels of the area that are brighter than the page."""
    return sum(1 for pixel in machine.screenshot().crop(area).getdata() if max(pixel) > 0x40)


def test_shows_the_machine_live_and_switches_both_ways(setup: Setup, machine: Machine):
    for number in range(4):
        add_probe_option(machine, number, "return")
    enter_easy_mode(setup)
    assert setup.find("QEMU") and setup.find("1024 MB")
    # The readings are there as the page arrives.
    temperature = setup.find("°C")
    assert temperature and re.fullmatch(r"\d+°C", temperature.text)
    assert setup.find("RPM")

    # One point every five seconds.
    first = drawn(machine, GRAPH)
    machine.wait_for(lambda: drawn(machine, GRAPH) > first + 2, "the graph to grow", seconds=30)
    machine.screenshot("easy-page")
    fan = machine.screenshot().crop(FIRST_FAN)
    machine.wait_for(lambda: ImageChops.difference(fan, machine.screenshot().crop(FIRST_FAN)).getbbox(), "the fan to turn")

    machine.press("f7")
    setup.wait_for("Hardware Monitor")
    assert not setup.find("Boot Priority")
    machine.press("f7")
    setup.wait_for("Boot Priority")


def test_a_dragged_order_of_twelve_merges_around_a_hidden_option(setup: Setup, machine: Machine):
    for number in range(12):
        add_probe_option(machine, number, "return")
    hidden = LoadOption.parse(machine.nvram.get("Boot0005"))
    machine.nvram.set("Boot0005", LoadOption(hidden.description, hidden.path, ACTIVE | HIDDEN, hidden.data).encode())
    enter_easy_mode(setup)
    assert not setup.find("Option 5")

    first, third = setup.wait_for("Option 0"), setup.wait_for("Option 2")
    machine.drag(first.centre, (first.centre[0], third.centre[1] + 4))
    setup.settle()
    assert setup.find("Option 1").y < setup.find("Option 0").y

    machine.press("f7")
    setup.wait_for("Hardware Monitor")
    setup.open("Boot")
    setup.choose("Boot Option #1", "Option 10")
    setup.save_and_reset()
    saved = boot_order(machine)
    assert sorted(saved) == list(range(12))
    # Option 10 changed places with the first, and the rest is as dragged.
    assert saved[:3] == [10, 2, 0]


def test_the_tuning_mode_is_saved_with_its_switches(setup: Setup, machine: Machine):
    enter_easy_mode(setup)
    setup.click("Normal")
    setup.wait_for("VORLAN Optimal")
    machine.screenshot("tuning-optimal")
    machine.press("f10")
    setup.wait_for("Save configuration and reset?")
    setup.answer("Ok")
    machine.wait_for_reset()
    assert machine.nvram.get("Setup")[TUNING_MODE] == 2
    tuning = machine.nvram.get("TuningSettings", TUNING_GUID)
    assert (tuning[PERFORMANCE_BOOST], tuning[POWER_SAVING]) == (1, 0)


def test_f8_boots_the_chosen_device_and_the_profile_reaches_its_protocol(setup: Setup, machine: Machine):
    for number in range(3):
        add_probe_option(machine, number, "return")
    enter_easy_mode(setup)
    selector = min((text for text in setup.texts if text.text == "Disabled"), key=lambda text: text.x)
    machine.click(*selector.centre)
    setup.click("Profile#1")
    machine.wait_for_trace("^board: memory profile 1$")

    machine.press("f8")
    setup.wait_for("Cancel")
    # The grid behind the dialog names the options too.
    entry = min((text for text in setup.texts if text.text.startswith("Option 2")), key=lambda text: text.x)
    machine.click(*entry.centre)
    assert next_launch(machine)[0] == 2
