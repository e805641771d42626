"""Machines that push the firmware to its edges: a full variable store, no screen, a great many boot options, odd
screens and whole-disk options."""

import re
import struct
import tempfile
import time
from pathlib import Path

import pytest

from harness import BS, BUILD, NV, Machine
from harness import build, gpt
from harness.booting import PROBE, add_option, boot_options, next_launch
from harness.load_option import END, LoadOption, file_path, node, order
from harness.nvram import Nvram
from harness.setup import Setup, SetupByKeyboard
from tools import po
from tools.fat import MIB, FatImage
from tools.qemu import NVME_FIRST_SLOT
from test_security import ADMINISTRATOR, ASKED as PASSWORD_ASKED, PASSWORDS, PASSWORDS_GUID, USER, preset_passwords

FILLER_GUID = "6F3A1C2E-9B47-4D85-A0E2-7C51D8B3F946"
FILLER_SIZE = 30000
NVME_NAMESPACE_1 = node(3, 23, struct.pack("<IQ", 1, 0))
WHOLE_DISK_OPTION = 0x20
MANY_OPTIONS = 1000
MANY_OPTIONS_SETUP_SECONDS = 90  # about a quarter of that here; before, nothing came in four minutes
MANY_OPTIONS_TAB_SECONDS = 90  # some ten to twenty seconds here; before, well over a minute
WAIT_FOR_A_KEY = 0xFFFF
SAVING = "Saving the settings"


def fill_store(nvram: Nvram) -> None:
    """Leaves no room for a single variable more, as another operating system might."""
    for name in (f"Filler{number:02}" for number in range(100)):
        if (room := nvram.room(name)) <= 0:
            return
        nvram.set(name, b"\xa5" * min(room, FILLER_SIZE), guid=FILLER_GUID)


def first_boot_seconds(*machines: Machine) -> list[float]:
    """Side by side, so that all see the same load."""
    started = []
    for machine in machines:
        machine.usb.write("EFI/BOOT/BOOTX64.EFI", PROBE)
        machine.start()
        started.append(time.monotonic())
    seconds: dict[Machine, float] = {}

    def all_booted() -> bool:
        for machine, start in zip(machines, started):
            if machine not in seconds and "probe: current=" in machine.trace:
                seconds[machine] = time.monotonic() - start
        return len(seconds) == len(machines)

    machines[0].wait_for(all_booted, "the loader on every machine")
    return [seconds[machine] for machine in machines]


def test_a_full_store_boots_as_soon_as_an_empty_one_shows_the_notice_and_runs_on_the_defaults(new_machine):
    empty, full = new_machine(), new_machine()
    fill_store(full.nvram)
    empty_seconds, full_seconds = first_boot_seconds(empty, full)
    # Before, the variable service compacted the full store when the launch was announced: some forty seconds more.
    assert full_seconds <= 1.25 * empty_seconds, (full_seconds, empty_seconds)
    assert full.trace.count("board: the variable store is full") == 1 and "probe: current=FFFF" in full.trace
    assert "board: the store Timeout has no room; this boot runs on its defaults" in full.trace
    assert not full.find_trace("^setup: entering")
    empty.stop()

    # The notice is up before the wait for hot keys, which is as short as on an empty store.
    full.reset()
    full.wait_for_trace("^post: waiting for hot keys")
    screen = full.screenshot("full_store_post")
    full.press("del")
    assert full.find_console_text("The variable store is full", screen)

    # The keyboard reaches setup, and it shows what this boot runs on.
    setup = SetupByKeyboard(full)
    setup.wait_for("Advanced Mode")
    setup.tab("Boot")
    assert (setup.value("Boot Logo"), setup.value("POST Delay (s)")) == ("Full Screen", "3")
    full.screenshot("full_store_setup")
    setup.open("Advanced", "Storage Configuration")
    setup.wait_for("SATA Mode")  # shown while the controller is on

    # A save says at once what it could not store, by the page of the edit; it took half a minute, and then named the
    # store's variables, the count of saves among them.
    setup.go_back()
    setup.tab("Boot")
    setup.choose("Boot Logo", "Disabled")
    setup.open_save_popup()
    started = time.monotonic()
    setup.answer("Ok")
    message = setup.wait_for("could not be saved").text
    assert time.monotonic() - started < 10 and message.endswith("could not be saved (Out of Resources): Boot"), message
    full.screenshot("full_store_save")


# Seven random bytes over a record that held no password; a salt's first byte that the firmware never writes.
DAMAGED_PASSWORDS = [bytes.fromhex("934e07c15d22b8"), bytes.fromhex("4e61436c4e61436c") + bytes(range(1, 33)) + bytes(41)]


@pytest.mark.parametrize("passwords", DAMAGED_PASSWORDS, ids=["seven_bytes", "even_salt"])
def test_damaged_passwords_and_timeout_get_their_defaults_and_the_trace_says_so(machine: Machine, passwords):
    machine.nvram.set(PASSWORDS, passwords, PASSWORDS_GUID, NV | BS)
    machine.nvram.set("Timeout", struct.pack("<H", 2216) + bytes.fromhex("c15d22b8a1"))
    machine.usb.write("EFI/BOOT/BOOTX64.EFI", PROBE)

    machine.start().wait_for_trace("^post: waiting for hot keys")
    assert f"board: the store {PASSWORDS} is damaged ({len(passwords)} bytes)" in machine.trace
    assert "board: the store Timeout is damaged (7 bytes)" in machine.trace
    assert not re.search(PASSWORD_ASKED, machine.trace, re.MULTILINE)
    machine.wait_for_trace("^probe: current=")  # after the default POST delay, not 2216 s
    assert machine.nvram.get(PASSWORDS) == bytes(80) + b"\2" and machine.nvram.get("Timeout") == struct.pack("<H", 3)


# What xterm sends for its keys.
TERMINAL = {"del": "\x1b[3~", "f2": "\x1bOQ", "f8": "\x1b[19~", "f10": "\x1b[21~", "right": "\x1b[C", "down": "\x1b[B"}


def terminal_key(machine: Machine, key: str, drawn: str = "") -> None:
    """Sends a key, and waits until the terminal has been sent what it makes the firmware draw: that text, or else
    anything, until nothing more comes."""
    before = len(machine.serial)
    machine.press_on_terminal(key)
    machine.wait_for(lambda: len(machine.serial) > before and drawn in machine.serial[before:], f"{drawn!r} drawn")
    wait_until_the_terminal_is_quiet(machine)


def wait_until_the_terminal_is_quiet(machine: Machine) -> None:
    for settled in iter(lambda: len(machine.serial), None):
        time.sleep(0.5)
        if len(machine.serial) == settled:
            return


def test_without_a_display_setup_saves_and_the_boot_menu_boots_on_the_serial_terminal(machine: Machine):
    machine.board.display = False
    machine.board.serial_socket = Path(tempfile.mkdtemp()) / "terminal"
    machine.usb.write("EFI/BOOT/BOOTX64.EFI", PROBE)
    nvme = FatImage.create(machine.folder / "nvme.img", "PROBE", 8 * MIB)
    nvme.write("EFI/BOOT/BOOTX64.EFI", PROBE)
    machine.board.nvme_disks.append(nvme.path)
    machine.settings["Timeout.Seconds"] = 5
    preset_passwords(machine, USER, ADMINISTRATOR)

    machine.start().wait_for_trace(PASSWORD_ASKED)
    machine.wait_for(lambda: "Enter Password" in machine.serial, "the password prompt on the terminal")
    machine.press_on_terminal(*ADMINISTRATOR, "\r")
    machine.wait_for_trace("^post: waiting for hot keys")
    assert "Press DEL or F2 to enter setup, F8 for the boot menu." in machine.serial
    machine.press_on_terminal(TERMINAL["del"])
    machine.wait_for_trace("^setup: there is no display; setup runs on the text console")
    machine.wait_for(lambda: "F4: Save & Exit" in machine.serial, "setup on the terminal")

    # The Boot tab's first row is the logo; "-" takes it from the first of its options, the full screen, to the last.
    # Setup drops a key that comes while it is still busy with the last, so each waits for what the last one drew.
    for _ in range(5):
        terminal_key(machine, TERMINAL["right"])
    assert "Boot Logo" in machine.serial[-4000:]
    terminal_key(machine, "-", "Disabled")
    terminal_key(machine, TERMINAL["f10"], "Save & Exit Setup")
    machine.press_on_terminal("\r")
    first, _ = next_launch(machine)
    assert machine.settings["Passwords.QuietBoot"] == 0  # the text screen

    machine.reset()
    machine.wait_for_trace(PASSWORD_ASKED)
    machine.press_on_terminal(*ADMINISTRATOR, "\r")
    machine.wait_for_trace("^post: waiting for hot keys")
    machine.press_on_terminal(TERMINAL["f8"])
    machine.wait_for_trace("^post: boot menu requested")
    machine.wait_for(lambda: "NVMe Drive: PROBE" in machine.serial[-3000:], "the boot menu on the terminal")
    terminal_key(machine, TERMINAL["down"])
    machine.press_on_terminal("\r")
    chosen, _ = next_launch(machine)
    assert chosen != first and set(boot_options(machine).values()) == {first, chosen}


def terminal_hint(language: str) -> str:
    entries = po.read(build.ROOT / "resources/strings" / f"{language}.po")
    return next(entry.msgstr or entry.msgid for entry in entries if entry.msgctxt == "TerminalKeysHint")


# A plain terminal shows ASCII alone: German is written for it, Russian cannot be, and it gets the English.
@pytest.mark.parametrize("language, shown", [("de-DE", "de-DE"), ("ru-RU", "en-US")])
def test_the_terminal_tells_the_keys_in_the_language_that_it_can_show(machine: Machine, language: str, shown: str):
    machine.board.display = False
    machine.nvram.set("PlatformLang", language.encode() + b"\0")
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    machine.start().wait_for_trace("^post: waiting for hot keys")
    assert terminal_hint(shown) in machine.serial


def low_bytes_of_words(language: str) -> set[str]:
    """How a plain terminal garbles the words of the language's texts: it keeps only each character's low byte. The
    names of the languages are left out, as they are written in their own language alone."""
    catalogues = (build.ROOT / "resources/strings", build.ROOT / "board/forms/translations")
    entries = (entry for folder in catalogues for entry in po.read(folder / f"{language}.po"))
    texts = (entry.msgstr for entry in entries if entry.msgid != "English")
    words = (word for text in texts for word in re.findall(r"[^\x00-\x7f\s]{4,}", text))
    return {"".join(chr(ord(character) & 0xFF) for character in word) for word in words}


# Each text that the terminal cannot show comes in English, and what it can show stays in the language.
@pytest.mark.parametrize(
    "language, shown",
    [("de-DE", ["Erweitert", "F4: Save & Exit"]), ("ru-RU", ["Advanced", "F4: Save & Exit"])],
    ids=["de-DE", "ru-RU"],
)
def test_the_text_setup_on_a_terminal_shows_english_where_the_language_cannot_be_shown(
    machine: Machine, language: str, shown: list[str]
):
    machine.board.display = False
    machine.board.serial_socket = Path(tempfile.mkdtemp()) / "terminal"
    machine.nvram.set("PlatformLang", language.encode() + b"\0")
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    machine.start().wait_for_trace("^post: waiting for hot keys")
    assert "DEL or F2: setup    F8: boot menu" in machine.serial
    machine.press_on_terminal(TERMINAL["del"])
    machine.wait_for(lambda: all(text in machine.serial for text in shown), "the setup's first page")
    wait_until_the_terminal_is_quiet(machine)

    garbled = [word for word in low_bytes_of_words(language) if word in machine.serial]
    assert "?" not in machine.serial and not garbled, garbled


def test_an_option_for_a_whole_disk_boots_the_default_loader_of_its_partition(machine: Machine):
    content = FatImage.create(machine.folder / "partition.img", "SYSTEM")
    content.write("EFI/BOOT/BOOTX64.EFI", PROBE)
    machine.board.nvme_disks.append(machine.folder / "nvme.img")
    gpt.write_disk(machine.board.nvme_disks[-1], content)
    # As stock firmware writes it: the controller's namespace, with neither partition nor file.
    disk = node(2, 1, struct.pack("<II", 0x0A0341D0, 0)) + node(1, 1, bytes([0, NVME_FIRST_SLOT])) + NVME_NAMESPACE_1
    add_option(machine, WHOLE_DISK_OPTION, disk + END, "whole disk")
    machine.settings["Timeout.Seconds"] = 0

    machine.start()
    assert next_launch(machine) == (WHOLE_DISK_OPTION, "whole disk")


def test_a_thousand_boot_options_open_setup_and_boot(machine: Machine):
    machine.usb.write("probe.efi", PROBE)
    for number in range(MANY_OPTIONS):
        machine.nvram.set(f"Boot{number:04X}", LoadOption(f"Option {number}", file_path("probe.efi")).encode())
    machine.nvram.set("BootOrder", order(*range(MANY_OPTIONS)))
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY

    setup = Setup(machine)
    machine.start().wait_for_trace("^post: waiting for hot keys")
    machine.press("del")
    machine.wait_for(lambda: setup.find("Advanced Mode"), "the first frame of setup", seconds=MANY_OPTIONS_SETUP_SECONDS)
    machine.screenshot("many_options")

    # Every slot of the order offers all the options, and yet the page and a slot's list open at once.
    started = time.monotonic()
    setup.tab("Boot")
    assert time.monotonic() - started < MANY_OPTIONS_TAB_SECONDS
    assert setup.value("Boot Option #2").startswith("Option 1 ")
    setup.activate("Boot Option #2")
    setup.press("ret", "end")
    machine.screenshot("many_options_slot")
    setup.press("ret")
    # The option left out goes to the end of the order, and the others move up.
    machine.wait_for(lambda: setup.value("Boot Option #2").startswith("Option 2 "), "the next option in its slot")

    machine.stop()
    machine.settings["Timeout.Seconds"] = 0
    machine.start()
    assert next_launch(machine) == (0, "")


@pytest.mark.parametrize("preferred", [(800, 600), (1920, 1080)], ids=["800x600", "1920x1080"])
def test_setup_takes_the_design_screen_whatever_mode_the_display_prefers(machine: Machine, preferred):
    machine.board.screen_width, machine.board.screen_height = preferred
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY

    machine.start().wait_for_trace("^post: waiting for hot keys")
    machine.press("del")
    Setup(machine).wait_for("Advanced Mode")
    assert machine.screenshot(f"setup_{preferred[0]}").size == (1024, 768)


def test_the_language_row_follows_a_change_of_language_made_anywhere(machine: Machine):
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    setup = Setup(machine).enter()
    setup.choose("System Language", "한국어")
    setup.wait_for("시스템 언어")
    setup.click("한국어")  # the header's language button
    setup.click("English")

    setup.wait_for("System Language")
    assert not setup.find("시스템 언어")
    setup.click("System Language")
    machine.wait_for(lambda: setup.help.startswith("The language of the setup"), "the row's help in English")
    machine.screenshot("language_back_in_english")



def test_a_slow_save_shows_that_it_goes_on_until_it_is_done(machine: Machine):
    machine.add_driver("slow_store")
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    setup = Setup(machine).enter()
    setup.open("Exit", "Save Changes")
    setup.click("Ok")

    setup.wait_for(SAVING)
    setup.wait_for("Progress:")
    machine.screenshot("slow_save")
    assert not machine.find_trace("^engine: saved")
    machine.wait_for_trace("^engine: saved")
    setup.wait_until_gone(SAVING)
    setup.wait_for("Save Changes")
