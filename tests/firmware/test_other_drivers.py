"""The firmware's own drivers, worked through our setup as a user works them."""

import re
import shutil
import struct
import subprocess
import tempfile
import time
from pathlib import Path

import pytest

from harness import Machine
from harness.load_option import LoadOption
from harness.setup import Setup, SetupByKeyboard
from test_profiles import FIELD_X, frame_box
from test_security import ADMINISTRATOR, USER, answer, preset_passwords

WAIT_FOR_A_KEY = 0xFFFF
GUEST_SWITCH_PORT = 0x3FF  # the guest driver publishes its form while this is not zero
DRIVER_TEXT = "Invalid IP address!"
PPI_MEMORY = 0xFED45000  # QEMU's physical-presence memory, with these fields
PPI_RESPONSE, PPI_REQUEST, PPI_LAST_REQUEST = 0x105, 0x109, 0x111
USER_ABORT = 0xFFFFFFF0
KEYS_ENROLLED = "/usr/share/OVMF/OVMF_VARS_4M.ms.fd"
REFUSED_PROMPT = "Change Preferred Resolution"
SECURE_BOOT_ENABLE_GUID = "F0A30BC7-AF08-4556-99C4-001009C93A44"
SWITCH_ON_X = 510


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
    # "Create & Exit" has the driver close its form, which brings back the list of disks.
    setup.activate("Create & Exit")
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



def drop_the_refused_form(setup: Setup) -> None:
    setup.answer("Yes")


def set_the_value_back(setup: Setup, stored: str) -> None:
    setup.answer("No")
    setup.choose(REFUSED_PROMPT, stored)
    setup.open_save_popup()
    setup.answer("Ok")


def use_the_forms_discard(setup: Setup, stored: str) -> None:
    setup.answer("No")
    setup.activate("Discard Changes and Exit")
    setup.open_save_popup()
    setup.answer("Ok")


@pytest.mark.parametrize(
    "way_out",
    [lambda setup, stored: drop_the_refused_form(setup), set_the_value_back, use_the_forms_discard],
    ids=["drop", "set-back", "forms-discard"],
)
def test_a_form_whose_driver_refuses_its_save_can_be_left_while_the_rest_is_saved(machine: Machine, way_out):
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    setup = Setup(machine).enter()
    setup.open("Advanced", "Onboard Devices")
    setup.type_value("I/O Address", "2f8")
    setup.go_back()
    # Its driver refuses every save of its store, as it does under another browser too.
    setup.activate("OVMF Platform Configuration")
    stored = setup.value(REFUSED_PROMPT)
    setup.choose(REFUSED_PROMPT, "800x600")
    setup.open_save_popup()
    setup.answer("Ok")
    setup.wait_for("could not be saved (Not Found): OVMF Platform Configuration")
    machine.screenshot("refused")
    way_out(setup, stored)
    machine.wait_for_reset()
    assert machine.settings["Peripherals.SerialBase"] == 0x2F8
    setup.enter()
    setup.open("Advanced", "OVMF Platform Configuration")
    assert setup.value(REFUSED_PROMPT) == stored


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



def open_custom_keys(machine: Machine, *rows: str) -> Setup:
    """The Secure Boot driver's pages of one kind of key, with Microsoft's keys enrolled."""
    shutil.copyfile(KEYS_ENROLLED, machine.nvram.path)
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    setup = Setup(machine).enter()
    setup.open("Advanced", "Secure Boot Configuration")
    setup.choose("Secure Boot Mode", "Custom Mode")
    setup.activate("Custom Secure Boot Options")
    for row in rows:
        setup.activate(row)
    return setup


def test_what_a_driver_changes_in_its_callback_shows_at_once(machine: Machine):
    setup = open_custom_keys(machine, "PK Options")
    machine.click(SWITCH_ON_X, setup.reach("Delete Pk").centre[1])
    machine.wait_for_console_text("Are you sure you want to delete PK?")
    machine.press("y")
    # The driver deletes the key at once and asks for the whole setup to be saved; setup goes on without it.
    setup.answer("Cancel")
    assert machine.nvram.get("PK") is None
    # The page stays, with nothing left to delete.
    setup.settle()
    assert setup.switch_side("Delete Pk") == "Off"
    machine.screenshot("pk-options-after-delete-pk")
    setup.go_back()
    setup.go_back()
    assert [setup.value(prompt) for prompt in ("Current Secure Boot State", "Secure Boot Mode")] == [
        "Disabled",
        "Standard Mode",
    ]
    assert not setup.find("Custom Secure Boot Options")
    machine.screenshot("secure-boot-after-delete-pk")
    setup.open("Main", "Security", "Secure Boot")
    shown = {prompt: setup.value(prompt) for prompt in ("Secure Boot State", "System Mode", "Platform Key (PK)")}
    assert shown == {"Secure Boot State": "Disabled", "System Mode": "Setup Mode", "Platform Key (PK)": "Not Installed"}
    machine.screenshot("board-secure-boot-after-delete-pk")


def test_a_deleted_key_leaves_its_switch_to_no_other_row(machine: Machine):
    setup = open_custom_keys(machine, "DB Options", "Delete Signature")
    owner = "77FA9ABD-0359-4D32-BD60-28F4E78F784B"  # Both of Microsoft's db keys have it.
    rows = [text for text in setup.page if text.text == owner]
    assert len(rows) == 2
    machine.click(SWITCH_ON_X, rows[0].centre[1])
    machine.wait_for(lambda: len([text for text in setup.page if text.text == owner]) == 1, "one key to be left")
    setup.settle()
    assert not setup.is_on(owner)
    machine.screenshot("db-key-deleted")


def enter_with_guest(machine: Machine) -> Setup:
    """Setup, with the guest driver's form published."""
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    machine.add_driver("guest_driver")
    setup = Setup(machine).enter()
    machine.qmp.monitor(f"o /b {GUEST_SWITCH_PORT:#x} 1")
    return setup


def test_text_that_a_driver_writes_leaves_the_screen_with_its_callback(machine: Machine):
    setup = enter_with_guest(machine)
    setup.open("Advanced", "Guest", "Write Text")
    machine.wait_for_trace("^guest: text written")
    machine.wait_for_console_text(DRIVER_TEXT)
    machine.screenshot("driver-text")
    machine.press("enter")
    machine.wait_for(lambda: not machine.find_console_text(DRIVER_TEXT), "the driver's text to leave the screen")
    setup.wait_for("Write Text")
    machine.screenshot("setup-again")



def test_a_submenu_opens_once_its_driver_has_asked(machine: Machine):
    setup = enter_with_guest(machine)
    setup.open("Advanced", "Guest")
    setup.activate("Basket")
    setup.wait_for("What goes in?")
    machine.screenshot("basket-asked")
    setup.pick("Pears")
    machine.wait_for_trace("^guest: basket Success 1")
    setup.wait_for("Contents")
    machine.screenshot("basket-open")



def test_a_user_works_only_the_form_set_that_its_driver_presents(machine: Machine):
    preset_passwords(machine, USER, ADMINISTRATOR)
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    machine.add_driver("guest_driver")
    # It hands over every handle, and names the guest's form set.
    machine.add_driver("form_sender")
    machine.start()
    machine.qmp.monitor(f"o /b {GUEST_SWITCH_PORT:#x} 1")
    answer(machine, USER)
    machine.wait_for_trace("^sender: sending")
    setup = Setup(machine)
    assert setup.value("Access Level") == "User"
    secure_boot = machine.nvram.get("SecureBootEnable", SECURE_BOOT_ENABLE_GUID)
    tabs = [text.text for text in setup.texts if 96 <= text.y < 128]
    machine.screenshot("user-tabs")
    assert "Guest" in tabs and not {"Secure Boot Configuration", "TCG2 Configuration"} & set(tabs)
    setup.open("Guest", "Write Text")
    machine.wait_for_trace("^guest: text written")
    machine.press("enter")
    assert machine.nvram.get("SecureBootEnable", SECURE_BOOT_ENABLE_GUID) == secure_boot


TAB_BAR_LEFT, TAB_BAR_RIGHT, TAB_INSET = 8, 1016, 16


def test_a_sendform_of_every_form_set_shows_whole_tabs_and_the_current_one(machine: Machine):
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    machine.add_driver("guest_driver")
    # It names no form set, and so asks for all of them: one tab each, more than the bar holds.
    machine.add_driver("form_sender")
    machine.nvram.set("SenderNamesNone", b"\1", "7E57B007-0000-4000-8000-000000000008")
    machine.start()
    machine.wait_for_trace("^sender: sending")
    setup = Setup(machine)
    setup.wait_for("Advanced")
    setup.settle()
    machine.screenshot("first")
    seen: set[str] = set()
    while "Tls Auth Configuration" not in seen:
        shown = setup._tabs
        assert [tab.text for tab in shown if not TAB_BAR_LEFT + TAB_INSET <= tab.x <= tab.x + tab.width <= TAB_BAR_RIGHT - TAB_INSET] == []
        assert [tab.text for tab in shown if setup._is_current_tab(tab.text)]
        seen |= {tab.text for tab in shown}
        assert len(seen) < 40, "the bar never reached its last tab"
        setup.press("right")
    machine.screenshot("last")
    assert {"Main", "OVMF Platform Configuration", "iSCSI Configuration", "Secure Boot Configuration"} <= seen


def enter_with_adapter(machine: Machine) -> Setup:
    """Setup, with the network stack on and the adapter's own option ROM in place."""
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    machine.settings["Network.Enabled"] = 1
    machine.board.nic_rom = True
    return Setup(machine).enter()


def test_an_adapters_own_driver_shows_its_form(machine: Machine):
    setup = enter_with_adapter(machine)
    setup.open("Advanced", "iPXE (52:54:00:12:34:56)")
    assert setup.value("Driver") == "virtio-net"
    machine.screenshot("adapter-form")


def listed_form_sets(setup: Setup) -> list[str]:
    """The rows of the Advanced page, from its top to its end."""
    setup.open("Advanced")
    rows: list[str] = []
    for key in ["home", "pagedown", "pagedown", "end"]:
        setup.machine.press(key)
        setup.settle()
        rows += [text.text for text in setup.page if text.x < 100 and text.text not in rows]
    return rows


def test_two_adapters_forms_are_told_apart_and_keep_their_order(machine: Machine):
    second = "virtio-net-pci,netdev=second,mac=52:54:00:12:34:57"
    machine.qemu_options += ["-netdev", "user,id=second,restrict=on", "-device", second]
    setup = enter_with_adapter(machine)
    rows = listed_form_sets(setup)
    machine.screenshot("two-adapters")
    for title in ("VLAN Configuration", "IPv4 Network Configuration", "IPv6 Network Configuration"):
        assert [row for row in rows if row.startswith(title)] == [f"{title} (MAC:525400123456)", f"{title} (MAC:525400123457)"]
    assert len(set(rows)) == len(rows)
    machine.reset()
    setup.enter()
    assert listed_form_sets(setup) == rows


MESSAGING_PATH, IPV6_NODE, URI_NODE = 3, 0x0D, 0x18


def boot_options(machine: Machine) -> dict[str, LoadOption]:
    return {v.name: LoadOption.parse(v.data) for v in machine.nvram.variables() if re.fullmatch(r"Boot[0-9A-F]{4}", v.name)}


def path_nodes(path: bytes) -> list[tuple[int, int, bytes]]:
    nodes = []
    while len(path) >= 4:
        kind, subtype, length = struct.unpack_from("<BBH", path)
        nodes.append((kind, subtype, path[4:length]))
        path = path[length:]
    return nodes


def test_the_http_boot_form_makes_one_boot_option_for_what_was_typed(machine: Machine):
    setup = enter_with_adapter(machine)
    setup.open("Advanced", "HTTP Boot Configuration")
    assert setup.value("Input the description") == "UEFI HTTP"
    setup.type_value("Input the description", "Net Loader")
    setup.choose("Internet Protocol", "IP6")
    setup.type_value("Boot URI", "http://[fd00::2]/boot.efi")
    machine.screenshot("typed")
    setup.save_and_reset()
    options = boot_options(machine)
    assert [option.description for option in options.values()] == ["Net Loader"]
    nodes = path_nodes(next(iter(options.values())).path)
    assert (MESSAGING_PATH, URI_NODE, b"http://[fd00::2]/boot.efi\0") in nodes
    assert [node for node in nodes if node[:2] == (MESSAGING_PATH, IPV6_NODE)]

    setup.enter()
    setup.open("Boot")
    assert setup.value("Boot Option #1") == "Net Loader"
    machine.screenshot("boot-tab")
    # The driver makes an option of every configuration that it is handed, so a save leaves its form alone unless
    # it was edited.
    setup.save_and_reset()
    assert boot_options(machine) == options


def open_static_ipv4(machine: Machine) -> Setup:
    """The adapter's IPv4 form, with its address fields shown."""
    setup = enter_with_adapter(machine)
    setup.open("Advanced", "IPv4 Network Configuration")
    setup.toggle("Configured")
    setup.reach("Local IP Address")
    return setup


def test_the_ipv4_address_fields_show_while_dhcp_is_off(setup: Setup, machine: Machine):
    machine.settings["Network.Enabled"] = 1
    machine.board.nic_rom = True
    setup.enter()
    setup.open("Advanced", "IPv4 Network Configuration")
    setup.toggle("Configured")
    setup.wait_for("Local IP Address")
    setup.toggle("Enable DHCP")
    setup.wait_until_gone("Local IP Address")
    machine.screenshot("ipv4-dhcp")
    setup.toggle("Enable DHCP")
    setup.wait_for("Local IP Address")


def test_an_address_that_the_ipv4_driver_refuses_leaves_no_text_behind(machine: Machine):
    setup = open_static_ipv4(machine)
    setup.type_value("Local IP Address", "300.1.2.3")
    machine.wait_for_console_text(DRIVER_TEXT)
    machine.screenshot("ipv4-refused")
    machine.press("enter")
    machine.wait_for(lambda: not machine.find_console_text(DRIVER_TEXT), "the driver's text to leave the screen")
    setup.wait_for("Local NetMask")
    machine.screenshot("ipv4-again")


def test_a_static_ipv4_address_reaches_its_driver(machine: Machine):
    setup = open_static_ipv4(machine)
    address = {"Local IP Address": "10.0.2.99", "Local NetMask": "255.255.255.0", "Local Gateway": "10.0.2.2"}
    for prompt, value in address.items():
        setup.type_value(prompt, value)
    setup.activate("Save Changes and Exit")
    setup.answer("Ok")
    machine.wait_for_trace("^setup: left")
    # Nothing boots, so setup comes back, and the form shows what its driver now holds.
    machine.wait_for_trace("^setup: entering")
    setup.open("Advanced", "IPv4 Network Configuration")
    assert {prompt: setup.value(prompt) for prompt in address} == address
    machine.screenshot("ipv4-saved")


# What the iSCSI driver gives a new attempt on the adapter 52:54:00:12:34:56.
NEW_ATTEMPT = {
    "iSCSI Attempt Name": "Attempt 1",
    "Connection Establishing Timeout": "1000",
    "ISID": "125400123456",
    "Target Port": "3260",
    "Authentication Type": "CHAP",
}


def attempt_values(setup: Setup) -> dict[str, str]:
    values = {}
    for prompt in NEW_ATTEMPT:
        setup.reach(prompt)
        values[prompt] = setup.value(prompt)
    return values


def test_an_iscsi_attempt_shows_and_keeps_what_its_driver_holds(machine: Machine):
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    machine.settings["Network.Enabled"] = 1
    setup = Setup(machine).enter()
    setup.open("Advanced", "iSCSI Configuration")
    setup.type_value("iSCSI Initiator Name", "iqn.2026-12.com.example:host")
    # The driver sets up the new attempt in its store as the adapter is chosen, before the attempt's form opens.
    setup.activate("Add an Attempt")
    setup.activate("MAC 52:54:00:12:34:56")
    assert attempt_values(setup) == NEW_ATTEMPT
    machine.screenshot("new-attempt")
    setup.type_value("Connection Establishing Timeout", "2000")
    setup.activate("Save Changes")
    setup.wait_for("MAC Selection")
    setup.save_and_reset()

    setup.enter()
    setup.open("Advanced", "iSCSI Configuration", "Attempt 1")
    assert attempt_values(setup) == NEW_ATTEMPT | {"Connection Establishing Timeout": "2000"}
    machine.screenshot("saved-attempt")


def overlaps(box: tuple[int, int, int, int], text) -> bool:
    left, top, right, bottom = box
    return left < text.x + text.width and text.x < right and top < text.y + text.height and text.y < bottom


def open_advanced_page(page: str):
    def opener(machine: Machine) -> Setup:
        machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
        setup = Setup(machine).enter()
        setup.open("Advanced", page)
        return setup

    return opener


@pytest.mark.parametrize(
    "opener, prompt",
    [
        (open_advanced_page("Onboard Devices"), "I/O Address"),
        (open_advanced_page("iSCSI Configuration"), "iSCSI Initiator Name"),
        (open_static_ipv4, "Local IP Address"),
    ],
    ids=["board", "iscsi", "ipv4"],
)
def test_the_keypad_leaves_the_field_and_its_help_in_sight(machine: Machine, opener, prompt):
    setup = opener(machine)
    row = setup.reach(prompt)
    machine.click(FIELD_X, row.centre[1])
    keypad = machine.wait_for(lambda: frame_box(machine.screenshot()), "the keypad's window")
    machine.screenshot("keypad")
    help_line = [text for text in setup.texts if text.y >= 592 and text.x < 840 and text.text.strip()]
    assert help_line and not [text.text for text in help_line if overlaps(keypad, text)]
    assert not [text.text for text in setup.page if abs(text.centre[1] - row.centre[1]) < 16 and overlaps(keypad, text)]



@pytest.fixture
def tpm(machine: Machine):
    """A TPM 2.0 of swtpm's on QEMU's TIS interface, for the length of the test."""
    state = machine.folder / "tpm"
    state.mkdir()
    # A socket's path has to be short.
    sockets = Path(tempfile.mkdtemp(prefix="vorlan-tpm-"))
    control = sockets / "control"
    command = ["swtpm", "socket", "--tpm2", "--tpmstate", f"dir={state}", "--ctrl", f"type=unixio,path={control}"]
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while not control.exists():
        assert process.poll() is None and time.monotonic() < deadline, "swtpm did not start"
        time.sleep(0.05)
    machine.qemu_options += ["-chardev", f"socket,id=tpm,path={control}", "-tpmdev", "emulator,id=tpm,chardev=tpm"]
    machine.qemu_options += ["-device", "tpm-tis,tpmdev=tpm"]
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    yield
    process.kill()
    process.wait()
    shutil.rmtree(sockets)


def ppi_word(machine: Machine, offset: int) -> int:
    """A 32-bit field of QEMU's physical-presence memory."""
    reply = machine.qmp.monitor(f"xp /4xb {PPI_MEMORY + offset:#x}")
    return int.from_bytes(bytes(int(byte, 16) for byte in reply.split(":")[1].split()), "little")


def request_tpm_change(machine: Machine, change) -> Setup:
    setup = Setup(machine)
    setup.enter()
    setup.open("Advanced", "TCG2 Configuration")
    change(setup)
    setup.save_and_reset()
    return setup


def test_a_tpm_change_is_asked_for_and_carried_out_at_the_next_start(machine: Machine, tpm):
    setup = request_tpm_change(machine, lambda setup: setup.toggle("PCR Bank: SHA1"))
    machine.wait_for_console_text("Change the TPM's PCR banks")
    # Lines of the box, as it wraps the two warnings.
    machine.wait_for_console_text("must support the new")
    machine.wait_for_console_text("may become unusable")
    machine.screenshot("tpm-prompt")
    machine.press("f12")
    machine.wait_for_trace("^board: TPM request 23 answered 0$")
    machine.wait_for_reset()
    assert (ppi_word(machine, PPI_REQUEST), ppi_word(machine, PPI_LAST_REQUEST), ppi_word(machine, PPI_RESPONSE)) == (0, 23, 0)
    setup.enter()
    setup.open("Advanced", "TCG2 Configuration")
    assert setup.value("TPM2 Active PCR Hash Algorithm") == "SHA256, SHA384, SHA512"


def test_a_refused_tpm_change_is_recorded_as_refused(machine: Machine, tpm):
    request_tpm_change(machine, lambda setup: setup.choose("TPM2 Operation", "TPM2 ClearControl(NO) + Clear"))
    machine.wait_for_console_text("Clear the TPM")
    machine.press("esc")
    machine.wait_for_trace("^post: waiting for hot keys")
    assert (ppi_word(machine, PPI_REQUEST), ppi_word(machine, PPI_LAST_REQUEST)) == (0, 5)
    assert ppi_word(machine, PPI_RESPONSE) == USER_ABORT
