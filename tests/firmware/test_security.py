"""Setup passwords, the simulated drive's passwords and the secure-boot page."""

import hashlib
import re
import shutil
import struct
import time

import pytest

from harness import BS, NV, Machine, efi
from harness.booting import add_probe_option, boot_options, make_return, next_launch
from harness.setup import Setup
from harness.update import RECOVERY_MODE, set_boot_mode

PASSWORDS, PASSWORDS_GUID = "OrvikSTENSetup", "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
ITERATIONS = 60_000
SEARCHABLE_MEMORY_MIB = 256
ASKED = "^security: waiting for a password"
WAITING = "^post: waiting for hot keys"
USER, ADMINISTRATOR = "zqguest", "xkboss"


def stored_form(password: str, salt: bytes = b"SaltSalt") -> bytes:
    """The firmware's salts begin with an odd byte."""
    return salt + hashlib.pbkdf2_hmac("sha256", password.upper().encode("utf-16-le"), salt, ITERATIONS)


def preset_passwords(machine: Machine, user: str, administrator: str) -> None:
    record = b"".join(stored_form(password) if password else bytes(40) for password in (user, administrator))
    machine.nvram.set(PASSWORDS, record + b"\2", PASSWORDS_GUID, NV | BS)


def answer(machine: Machine, password: str) -> None:
    machine.wait_for_trace(ASKED)
    machine.type(password)
    machine.press("enter")


def answer_wrongly(machine: Machine, times: int) -> None:
    for _ in range(times):
        answer(machine, "no")
        machine.wait_for_trace("^security: Invalid Password")
        machine.press("enter")


def enter_setup(machine: Machine, password: str | None = None) -> Setup:
    """The password is the one that DEL asks for."""
    machine.wait_for_trace(WAITING)
    machine.press("del")
    if password:
        answer(machine, password)
    setup = Setup(machine)
    setup.wait_for("Advanced Mode")
    return setup


def fill_dialog(setup: Setup, *fields: str) -> None:
    setup.wait_for("Confirm New Password")
    setup.settle()
    for text in fields:
        setup.machine.type(text)
        setup.machine.press("enter")
    setup.wait_for_focus("Ok")
    setup.machine.press("enter")
    setup.wait_until_gone("Confirm New Password")


def change_password(setup: Setup, row: str, *fields: str) -> None:
    setup.machine.click(*setup.scroll_to(row).centre)
    fill_dialog(setup, *fields)


def confirm(setup: Setup, question: str) -> None:
    setup.wait_for(question)
    setup.machine.press("enter")
    setup.wait_until_gone(question)


def save_and_reset(setup: Setup) -> None:
    setup.save_and_reset()
    setup.machine.wait_for_trace("^board: boot phase")


def assert_nowhere(machine: Machine, *passwords: str) -> None:
    """The flash holds the change log, and also what was deleted from NVRAM."""
    memory = machine.folder / "memory.bin"
    machine.qmp.execute("pmemsave", val=0, size=machine.board.memory_mib << 20, filename=str(memory))
    for place in (machine.nvram.path, machine.board.trace, machine.board.serial, memory):
        content = place.read_bytes().upper()
        for password in passwords:
            found = any(password.upper().encode(code) in content for code in ("ascii", "utf-16-le"))
            assert not found, f"{password} is in {place}"
    memory.unlink()


def assert_only_the_prompt_opened(machine: Machine) -> None:
    machine.wait_for_trace(ASKED)
    assert "screen:" not in machine.trace and "access level" not in machine.trace


@pytest.fixture
def patient(machine: Machine) -> Machine:
    """Waits for a hot key however long that takes, and would then boot the probe."""
    machine.settings["Timeout.Seconds"] = 0xFFFF
    machine.board.memory_mib = SEARCHABLE_MEMORY_MIB
    add_probe_option(machine, 1)
    return machine


def test_both_passwords_hold_after_loading_defaults(patient):
    machine = patient
    setup = enter_setup(machine.start())
    setup.open("Main", "Security")
    change_password(setup, "Administrator Password", ADMINISTRATOR, ADMINISTRATOR)
    change_password(setup, "User Password", ADMINISTRATOR, ADMINISTRATOR)
    setup.open("Exit", "Save Changes")
    confirm(setup, "Save configuration?")
    machine.wait_for_trace("^engine: saved")
    record = machine.nvram.find(PASSWORDS)
    user, administrator = record.data[:40], record.data[40:80]
    assert user != administrator and record.attributes == NV | BS
    assert all(field == stored_form(ADMINISTRATOR, field[:8]) for field in (user, administrator))

    setup.tab("Main")  # it is still on the Security page
    change_password(setup, "User Password", ADMINISTRATOR, USER, USER)
    machine.screenshot("page")
    machine.press("f5")
    confirm(setup, "Load Optimized Defaults?")
    save_and_reset(setup)

    answer_wrongly(machine, 3)
    machine.wait_for_trace("^security: stopped")
    machine.type(ADMINISTRATOR)
    machine.press("enter")
    machine.screenshot("stopped")
    assert not machine.find_trace(f"{WAITING}|access level")

    machine.stop()
    machine.settings["Timeout.Seconds"] = 0xFFFF
    answer(machine.start(), USER)
    machine.wait_for_trace(WAITING)
    machine.press("del")
    assert machine.wait_for_trace("^(probe|setup): ")[1] == "probe"

    machine.reset()
    answer(machine, ADMINISTRATOR)
    assert enter_setup(machine).value("Access Level") == "Administrator"
    assert_nowhere(machine, USER, ADMINISTRATOR)


def test_a_password_typed_again_at_once_counts_and_ctrl_or_alt_type_nothing(patient):
    machine = patient
    preset_passwords(machine, USER, ADMINISTRATOR)
    machine.nvram.set("PlatformLang", b"de-DE\0")
    machine.start()
    answer(machine, "no")
    machine.wait_for_trace("^security: ")
    machine.screenshot("wrong")
    machine.press(*USER[:3], "ctrl+c", "alt+x", *USER[3:])
    machine.screenshot("typed_again")
    machine.press("enter")
    machine.wait_for_trace("^security: access level 1")


def test_a_user_is_stopped_with_a_message_where_the_boot_waits_for_setup(patient):
    machine = patient
    preset_passwords(machine, USER, ADMINISTRATOR)
    machine.nvram.set("TPMBootFlow", struct.pack("<I", 1), "B6460A49-0AC1-484F-AE58-F16EB239DB3D", NV | BS)
    answer(machine.start(), USER)
    machine.wait_for_trace(WAITING)
    machine.press("del")
    machine.wait_for_trace("^post: stopped")
    machine.wait_for_console_text("The system cannot boot until the")
    machine.screenshot("waits_for_administrator")
    assert not machine.find_trace("^(probe|setup): ")


def test_a_user_whom_nothing_boots_is_told_so_and_the_options_are_not_retried(machine):
    preset_passwords(machine, USER, ADMINISTRATOR)
    machine.settings["Timeout.Seconds"] = 0
    add_probe_option(machine, 1, "return")
    answer(machine.start(), USER)
    machine.wait_for_trace("^post: stopped: nothing was booted")
    machine.wait_for_console_text("Nothing could be booted")
    machine.screenshot("nothing-booted")
    machine.press("del")
    time.sleep(2)
    assert len(re.findall("^probe: current=", machine.trace, re.MULTILINE)) == 1
    assert not machine.find_trace("^setup: ")


def test_the_boot_password_may_be_typed_on_a_usb_keyboard_beside_the_ps2_one(machine):
    """QEMU gives the keys to the USB keyboard. With no wait at POST and a drive outside USB, the board would leave USB
    for later, but not past this prompt."""
    machine.board.usb_drive = None
    machine.board.usb_keyboard = True
    machine.add_disk().write("EFI/BOOT/BOOTX64.EFI", efi("boot_probe"))
    machine.settings["Timeout.Seconds"] = 0
    preset_passwords(machine, USER, "")
    answer(machine.start(), USER)
    machine.wait_for_trace("^probe: current=")
    machine.stop()

    answer(machine.start(), USER)
    machine.wait_for_trace("^probe: current=")


def test_the_setup_password_may_be_typed_on_a_usb_keyboard_after_a_boot_without_usb(machine):
    """The only loader returns, and the flow enters setup. The board left USB for later, and connects it once the
    launch has returned, before setup asks for its password."""
    machine.board.usb_drive = None
    machine.board.usb_keyboard = True
    machine.add_disk().write("EFI/BOOT/BOOTX64.EFI", efi("boot_probe"))
    machine.settings["Timeout.Seconds"] = 0
    preset_passwords(machine, "", ADMINISTRATOR)
    machine.start().wait_for_trace("^probe: current=")
    machine.stop()
    make_return(machine, boot_options(machine)["SATA Drive: DISK"])

    machine.start().wait_for_trace("^board: USB waits until setup or a launch needs it$")
    machine.wait_for_trace("^board: connecting USB for the options after a failed launch$")
    answer(machine, ADMINISTRATOR)
    Setup(machine).wait_for("Advanced Mode")
    assert any(mouse["current"] and "Tablet" in mouse["name"] for mouse in machine.qmp.execute("query-mice"))


def test_user_defaults_leave_the_password_alone_and_the_warning_clears_it(patient):
    machine = patient
    setup = enter_setup(machine.start())
    setup.open("Exit", "Save as User Defaults")
    confirm(setup, "Save configuration?")
    setup.open("Main", "Security")
    change_password(setup, "Administrator Password", ADMINISTRATOR, ADMINISTRATOR)
    save_and_reset(setup)

    setup = enter_setup(machine, ADMINISTRATOR.upper())
    setup.open("Exit", "Restore User Defaults")
    confirm(setup, "Restore User Defaults?")
    save_and_reset(setup)

    setup = enter_setup(machine, ADMINISTRATOR)
    setup.open("Main", "Security")
    change_password(setup, "Administrator Password", "no", "", "")
    confirm(setup, "Invalid Current Password. Retry?")
    machine.screenshot("dialog")
    fill_dialog(setup, ADMINISTRATOR, "", "")
    confirm(setup, "Clear Old Password. Continue?")
    save_and_reset(setup)
    enter_setup(machine)
    assert not machine.find_trace(ASKED)


def test_a_locked_drive_opens_to_its_master_password_and_is_frozen_before_the_launch(machine):
    machine.settings["Timeout.Seconds"] = 0xFFFF
    machine.board.memory_mib = SEARCHABLE_MEMORY_MIB
    add_probe_option(machine, 1, "return")
    drive_page = ("Main", "Security", "HDD0:Simulated Drive")
    setup = enter_setup(machine.start())
    setup.open(*drive_page)
    change_password(setup, "Set Master Password", ADMINISTRATOR, ADMINISTRATOR)
    change_password(setup, "Set User Password", USER, USER)
    setup.wait_for_value("User Password Status", "Installed")
    setup.save_and_reset()
    machine.wait_for_trace("^drive: set features accepted")

    answer_wrongly(machine, 3)
    machine.wait_for_trace("^security: Enter Master password:")
    machine.screenshot("master")
    answer(machine, ADMINISTRATOR.upper())
    machine.wait_for_trace("^drive: master unlock accepted")
    setup = enter_setup(machine)
    setup.open(*drive_page)
    assert setup.value("Locked") == "No"
    change_password(setup, "Set Master Password", ADMINISTRATOR, "", "")
    setup.wait_for_value("User Password Status", "Not Installed")

    # The loader returns, so setup comes back, and finds the drive frozen.
    setup.open("Exit", "Discard Changes & Exit")
    setup.wait_for("Quit without saving?")
    machine.press("enter")
    machine.wait_for_trace("^drive: freeze accepted")
    assert next_launch(machine) == (1, "return")
    machine.wait_for_trace("^setup: entering")
    machine.wait_for_trace("^screen: .*Access Level")
    setup.open(*drive_page)
    change_password(setup, "Set User Password", USER, USER)
    setup.wait_for("The drive refused the change")
    machine.screenshot("refused")
    assert_nowhere(machine, USER, ADMINISTRATOR)


@pytest.mark.parametrize("way", ["del", "f8", "OsIndications", "EnterPlioUpdate", "SendForm", "recovery", "no-boot"])
def test_every_way_in_ends_at_the_prompt(machine, way):
    preset_passwords(machine, "", ADMINISTRATOR)
    machine.settings["Timeout.Seconds"] = 0xFFFF if way in ("del", "f8") else 0
    # An attempt to boot must not be what leads to the prompt, except where that is the way.
    add_probe_option(machine, 1, "return" if way == "no-boot" else "")
    match way:
        case "OsIndications":
            machine.nvram.set(way, struct.pack("<Q", 1))
        case "EnterPlioUpdate":
            machine.nvram.set(way, b"\1", "96569704-FCF8-4D11-9972-95C0E1FF65B7")
        case "SendForm":
            machine.add_driver("form_sender")
        case "recovery":
            set_boot_mode(machine, RECOVERY_MODE)
        case "del":  # on a keyboard that comes late
            machine.qemu_options += ["-machine", "i8042=off"]
    machine.start()
    if way == "del":
        machine.wait_for_trace(WAITING)
        machine.qmp.execute("device_add", driver="usb-kbd", bus="xhci.0")
        machine.press_until(way, "^post: setup requested")
    if way == "f8":
        machine.wait_for_trace(WAITING)
        machine.press(way)
    assert_only_the_prompt_opened(machine)


def test_a_user_whom_a_driver_brings_into_setup_cannot_change_what_is_restricted(patient):
    machine = patient
    preset_passwords(machine, USER, ADMINISTRATOR)
    machine.add_driver("form_sender")
    answer(machine.start(), USER)
    setup = Setup(machine)
    assert setup.value("Access Level") == "User"
    setup.open("Main", "Security")
    for row in ("Administrator Password", "User Password", "HDD0:Simulated Drive", "Secure Boot"):
        machine.click(*setup.scroll_to(row).centre)
    setup.settle()
    machine.screenshot("restricted")
    assert setup.find("Setup Passwords") and "Confirm New Password" not in machine.trace


@pytest.mark.parametrize(
    "store, state, mode, key",
    [
        ("OVMF_VARS_4M.fd", "Disabled", "Setup Mode", "Not Installed"),
        ("OVMF_VARS_4M.ms.fd", "Enabled", "User Mode", "Installed"),
        ("OVMF_VARS_4M.snakeoil.fd", "Enabled", "User Mode", "Test Key"),
    ],
)
def test_the_secure_boot_page_shows_the_true_state(machine, store, state, mode, key):
    shutil.copyfile(f"/usr/share/OVMF/{store}", machine.nvram.path)
    machine.settings["Timeout.Seconds"] = 0xFFFF
    setup = enter_setup(machine.start())
    setup.open("Main", "Security", "Secure Boot")
    machine.screenshot("page")
    rows = ("Secure Boot State", "System Mode", "Platform Key (PK)", "Authorized Signatures (db)", "Authorized Timestamps (dbt)")
    assert [setup.value(row) for row in rows] == [state, mode, key, key, "Not Installed"]
