"""Updates from a USB drive and in the flash boot modes, which really reprogram the machine's flash."""

import dataclasses
import time

from harness import build, update
from harness.setup import Setup
from tools import capsule, keys

MODEL = "NEVA K320M-CORE ARENA"


def is_tinted(machine, x: int, y: int) -> bool:
    """Whether the accent shows through the fill at a point."""
    red, green, _ = machine.screenshot().getpixel((x, y))[:3]
    return green - red > 24


def open_update_page(setup: Setup) -> None:
    setup.open("Tool", "Firmware Update")
    setup.wait_for("Please select the BIOS update method.")
    setup.machine.press("enter", "enter")
    setup.wait_until_gone("Please select the BIOS update method.")


def pick(setup: Setup, name: str) -> None:
    setup.click(name)
    setup.wait_for("Do you want to read this file?")
    setup.click("Yes")


def dismiss(setup: Setup, message: str) -> None:
    setup.wait_for(message)
    setup.machine.press("enter")
    setup.wait_until_gone(message)


def bad_capsules(good: bytes, folder) -> dict[str, tuple[bytes, str]]:
    """Each with the message that it must get."""
    code, identity, own_driver = capsule.code_of(good), capsule.identity_of(good), build.efi("FlashDriver").read_bytes()
    hostile = capsule.wrap(code, identity, build.efi("marker_flash_driver").read_bytes(), update.SIGNING_KEY)
    other_board = capsule.wrap(code, dataclasses.replace(identity, model="OTHER"), own_driver, update.SIGNING_KEY)
    keys.create(folder / "stranger.pem")
    improper, no_firmware = "Selected file is not a proper BIOS!", "Selected file is not a UEFI BIOS!"
    return {
        "altered.cap": (hostile[: -keys.SIGNATURE_SIZE] + good[-keys.SIGNATURE_SIZE :], improper),
        "unsigned.cap": (good[: -keys.SIGNATURE_SIZE] + bytes(keys.SIGNATURE_SIZE), improper),
        "stranger.cap": (capsule.wrap(code, identity, own_driver, folder / "stranger.pem"), improper),
        "model.cap": (other_board, improper),
        "cut.cap": (good[: len(good) // 2], no_firmware),
        "empty.cap": (b"", "Reading failed!"),
    }


def test_only_a_signed_capsule_reflashes_the_machine(machine):
    good = update.signed_capsule()
    refused = bad_capsules(good, machine.folder)
    for name, (content, _) in refused.items():
        machine.usb.write(name, content)
    machine.usb.write("BIOS/NEW.CAP", good)
    machine.settings["Setup.FastBootInput"] = 1
    old_flash = machine.board.code.read_bytes()
    setup = Setup(machine).enter()
    open_update_page(setup)
    setup.wait_for("Version: 0409")

    for name, (_, message) in refused.items():
        pick(setup, name)
        dismiss(setup, message)
    assert machine.nvram.find("CapsuleMarker", update.TEST_GUID) is None
    assert machine.board.code.read_bytes() == old_flash
    machine.screenshot("page")
    # The time, the size or "<DIR>" and the name stand in columns, though the font is not of fixed width.
    rows = [setup.fields(name) for name in (*refused, "<DIR>")]
    assert all(len(fields) == 3 for fields in rows), rows
    for edges in ([fields[1][1] for fields in rows], [fields[2][0] for fields in rows]):
        assert max(edges) - min(edges) <= 1, rows

    setup.click("<DIR>")
    setup.wait_for("File Path: fs0:\\BIOS\\")
    pick(setup, "NEW.CAP")
    setup.wait_for(f"Model: {MODEL}   Ver. 0411   Date: 11/05/2018")
    machine.screenshot("confirmation")
    exit_button = setup.wait_for("Exit").centre
    setup.click("Yes")
    setup.wait_for("Processing...")
    setup.wait_for(f"fs0:\\BIOS\\{MODEL}-VORLAN-0411.CAP")
    machine.click(*exit_button)
    machine.press("esc")
    machine.screenshot("writing")
    machine.wait_for_reset()
    assert "Do you want to leave" not in machine.trace
    assert "Update successfully! System will be reset!" in machine.trace

    assert machine.board.code.read_bytes() == capsule.code_of(good)
    setup.enter()
    setup.wait_for_value("Firmware Version", "0411")
    assert machine.settings["Setup.FastBootInput"] == 1


def test_next_waits_for_a_chosen_method(machine):
    machine.nvram.set("EnterPlioUpdate", b"\1", "96569704-FCF8-4D11-9972-95C0E1FF65B7", attributes=3)
    setup = Setup(machine.start())
    setup.wait_for_focus("via Storage")
    setup.settle()
    storage_card = setup.find("via Storage").x - 40, setup.find("via Storage").y - 90
    assert not is_tinted(machine, *storage_card), "the focus looks like a choice"
    setup.click("Next")
    time.sleep(1)
    assert setup.find("Please select the BIOS update method.")
    machine.screenshot("nothing-chosen")

    setup.click("via Storage")
    machine.wait_for(lambda: is_tinted(machine, *storage_card), "the card chosen")
    machine.screenshot("storage-chosen")
    setup.click("Next")
    setup.wait_until_gone("Please select the BIOS update method.")
    setup.wait_for_focus("fs0:")


def test_the_flash_update_mode_writes_the_capsule_in_memory(machine):
    good = update.signed_capsule()
    update.set_boot_mode(machine, update.FLASH_UPDATE_MODE, good)
    machine.start().wait_for_reset()
    assert machine.board.code.read_bytes() == capsule.code_of(good)


def test_recovery_reports_a_failed_write_and_resets_on_leaving(machine):
    machine.usb.write("NEW.CAP", update.signed_capsule())
    machine.board.code_protected = True
    update.set_boot_mode(machine, update.RECOVERY_MODE)
    setup = Setup(machine.start())
    pick(setup, "NEW.CAP")
    setup.wait_for("Do you really want to update BIOS?")
    machine.press("enter")
    setup.wait_for("BIOS update failed!")
    dismiss(setup, "Erasing the flash failed at offset")
    machine.press("esc")
    setup.wait_for("Do you want to leave PLIO Update?")
    machine.press("enter")
    machine.wait_for_reset()
