"""The side pieces of the main frame: the language and LED popups, the hardware monitor and the FAQ card."""

import struct

from harness import Machine
from harness.setup import Setup

WAIT_FOR_A_KEY = 0xFFFF
SETUP_GUID = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"
MONITOR_OVERRIDE_GUID = "B5E0A2D4-3C71-4F8E-9A26-7D14C0E59F83"
CPU_CORE_VOLTAGE = 0x93B
LANGUAGE_BUTTON = (56, 64)  # on the design screen, as the LED button below
MONITOR_LEFT = 840


def enter(machine: Machine, netbook: bool = False) -> Setup:
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    if netbook:
        machine.use_netbook_panel()
    return Setup(machine).enter()


def shows_whole(setup: Setup, text: str) -> bool:
    return any(shown.text == text for shown in setup.texts)


def test_a_language_is_taken_at_once(machine: Machine):
    setup = enter(machine)
    machine.click(*LANGUAGE_BUTTON)
    setup.wait_for("Русский")
    machine.screenshot("language-popup")
    setup.click("Français")
    setup.wait_until_gone("Русский")
    assert machine.nvram.get("PlatformLang") == b"fr-FR\0"
    assert setup.find("Français"), "the language question follows"
    setup.wait_for("Fréquence")
    machine.press("f4")
    setup.wait_for("Désactivé")
    machine.screenshot("in-french")
    machine.press("esc")
    setup.wait_until_gone("Désactivé")

    # The switches of the page follow too.
    setup.open("Réglages", "Alimentation")
    machine.wait_for(lambda: shows_whole(setup, "Non"), "the switches in French")
    machine.screenshot("switches-in-french")
    machine.click(*LANGUAGE_BUTTON)
    setup.wait_for("Русский")
    setup.click("Deutsch")
    setup.wait_until_gone("Русский")
    machine.wait_for(lambda: shows_whole(setup, "Aus") and not shows_whole(setup, "Non"), "the switches in German")
    machine.screenshot("switches-in-german")

    # Escape closes the popup, and changes nothing.
    machine.click(*LANGUAGE_BUTTON)
    setup.wait_for("Русский")
    machine.press("esc")
    setup.wait_until_gone("Русский")
    assert machine.nvram.get("PlatformLang") == b"de-DE\0"


def test_the_led_setting_waits_for_the_save(machine: Machine):
    setup = enter(machine)
    machine.press("f4")
    machine.wait_for(lambda: shows_whole(setup, "OFF"), "the LED popup")
    machine.screenshot("led-popup")
    setup.click("OFF")
    machine.wait_for(lambda: not shows_whole(setup, "OFF"), "the popup to close")
    assert machine.nvram.get("SetupLedData", SETUP_GUID)[0] == 1

    machine.press("f10")
    setup.wait_for("Lighting Effects [Enabled]->[Disabled]")
    setup.click("Ok")
    machine.wait_for_reset()
    stored = machine.nvram.get("SetupLedData", SETUP_GUID)
    assert (stored[0], stored[3]) == (0, 0)


def test_the_monitor_shows_the_boards_readings(machine: Machine):
    machine.nvram.set("MonitorOverride", struct.pack("<HI", CPU_CORE_VOLTAGE, 1631), guid=MONITOR_OVERRIDE_GUID)
    setup = enter(machine)
    # The frame's first picture has every reading already.
    first = [text.text for text in setup.first_screen_with("Hardware Monitor") if text.x >= MONITOR_LEFT]
    machine.screenshot("first-picture")
    assert "1.631 V" in first and "N/A" not in first, first
    # The readings come one by one, the capacity after the clocks. QEMU's board measures no memory or graphics clock,
    # and a clock of 0 reads as such.
    machine.wait_for(lambda: any(text.text.endswith(" MB") for text in setup.texts), "the memory's capacity")
    machine.screenshot("hardware-monitor")
    memory = setup.wait_for("Memory")
    memory_clock = next(t for t in setup.texts if t.text == "Frequency" and t.y > memory.y)
    for title, shown in ((setup.wait_for("APU Freq"), "0.0 MHz"), (memory_clock, "0 MHz")):
        below = [text.text for text in setup.texts if abs(text.x - title.x) < 8 and 0 < text.y - title.y < 32]
        assert below == [shown], (title.text, below)
    faq = setup.wait_for("Search on FAQ")
    machine.move_pointer(*faq.centre)
    setup.wait_for("Search for more answers in the FAQ page.")
    machine.screenshot("faq-card")


def test_the_panels_fit_a_screen_of_600_lines(machine: Machine):
    setup = enter(machine, netbook=True)
    setup.wait_for("+3.3V")
    machine.press("f4")
    machine.wait_for(lambda: shows_whole(setup, "OFF"), "the LED popup")
    machine.screenshot("panels-600")
    assert all(text.y + text.height <= 600 for text in setup.texts)
