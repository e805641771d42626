"""The reference board by itself, with a stand-in for the setup driver."""

import pytest

from harness import Machine, efi
from harness.load_option import ACTIVE, FORCE_RECONNECT, LoadOption, file_path, order

READY = r"echo: console control 1, network (\d)"


@pytest.fixture
def board(machine: Machine) -> Machine:
    machine.remove_file("VorlanSetup")
    machine.add_driver("echo_post_manager")
    return machine


def test_consoles_keys_and_driver_options(board: Machine):
    board.usb.write("greeting.efi", efi("greeting_driver"))
    options = [("second", ACTIVE | FORCE_RECONNECT), ("inactive", 0), ("first", ACTIVE)]
    for number, (word, attributes) in enumerate(options):
        board.nvram.set(
            f"Driver{number:04X}", LoadOption(word, file_path("greeting.efi"), attributes, word.encode()).encode()
        )
    board.nvram.set("Driver0003", b"\1\0\0\0\xff\xff")
    board.nvram.set("DriverOrder", order(3, 2, 9, 1, 0))

    assert board.start().wait_for_trace(READY)[1] == "0"
    assert [line for line in board.trace.splitlines() if "greeting:" in line] == ["greeting: first", "greeting: second"]
    assert board.nvram.get("PlatformLang") == b"en-US\0"
    assert len(board.nvram.get("Setup")) == 441 and len(board.nvram.get("OrvikSTENSetup")) == 81
    board.wait_for_console_text("Hello, board!")
    assert "┌─ Hello, board! ─┐" in map(str.strip, board.console_lines())
    assert board.screenshot().size == (1024, 768)

    # They come faster than the stand-in polls, and none may be lost.
    board.press("a", "+", "ctrl+f2", "shift+tab")
    for key in (
        "0 char 61 shift 80000000",
        "0 char 2b shift 80000000",
        "c char 0 shift 80000008",
        "0 char 9 shift 80000002",
    ):
        board.wait_for_trace(f"echo: scan {key}")


def test_boot_options_follow_the_drives_and_spare_others(board: Machine):
    system = LoadOption("An operating system", file_path("missing.efi")).encode()
    board.nvram.set("Boot0000", system)
    board.nvram.set("BootOrder", order(0))
    board.add_boot_application("greeting_driver")
    disk = board.add_disk()
    disk.write("EFI/BOOT/BOOTX64.EFI", b"MZ")

    board.start().wait_for_trace(READY)
    names = {number: LoadOption.parse(board.nvram.get(f"Boot{number:04X}")).description for number in (1, 2)}
    assert names == {1: "USB Drive: VORLAN", 2: "SATA Drive: DISK"}
    assert board.nvram.get("BootOrder") == order(0, 1, 2)

    board.stop()
    board.settings["Network.Enabled"] = 1
    board.nvram.set("BootOrder", order(2, 1, 0))
    board.usb.remove("EFI/BOOT/BOOTX64.EFI")
    assert board.start().wait_for_trace(READY)[1] == "1"
    assert board.nvram.get("BootOrder") == order(2, 0)
    assert board.nvram.get("Boot0001") is None

    # A system takes over the number of the disk's option: from then on it is not the board's.
    board.stop()
    board.nvram.set("Boot0002", system)
    board.start().wait_for_trace(READY)
    assert board.nvram.get("BootOrder") == order(2, 0, 1)
    assert board.nvram.get("Boot0000") == board.nvram.get("Boot0002") == system
