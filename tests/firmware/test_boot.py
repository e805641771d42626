"""From reset to a loader: the boot order, the POST screen, the hot keys and Secure Boot."""

import io
import shutil
import struct
import subprocess
import zlib
from pathlib import Path

import pytest
from PIL import Image, ImageChops

from harness import BUILD, Machine
from harness.booting import PROBE, add_option, add_partitioned_disk, add_probe_option, next_launch
from harness.load_option import END, file_path, node, order
from harness.setup import Setup

HINT = "Please press DEL or F2 to enter UEFI BIOS setting"
WAITING = "^post: waiting for hot keys"
NO_TIMEOUT = 0xFFFF
SCAN_F5, SCAN_F6, SCAN_F7 = 0x0F, 0x10, 0x11
CONTROL = 1 << 9


def key_option(number: int, crc: int, scan_code: int, modifiers: int = 0) -> bytes:
    return struct.pack("<IIHHH", 1 << 30 | modifiers, crc, number, scan_code, 0)


def read_bgrt(machine: Machine) -> bytes:
    return bytes.fromhex(machine.wait_for_trace(r"^probe: bgrt=(\w*)$")[1])


def read_bitmap(machine: Machine, address: int) -> Image.Image:
    """The table's bitmap, which must hold its rows, each padded to a word, and nothing more."""
    dump = machine.folder / "logo.bmp"
    machine.qmp.execute("pmemsave", val=address, size=1 << 20, filename=str(dump))
    header = dump.read_bytes()[:54]
    file_size, width, height, data_size = *struct.unpack_from("<I", header, 2), *struct.unpack_from("<II", header, 18), \
        *struct.unpack_from("<I", header, 34)
    assert data_size == (width * 3 + 3) // 4 * 4 * height and file_size == 54 + data_size
    return Image.open(io.BytesIO(dump.read_bytes())).convert("RGB")


def test_options_are_tried_in_order_and_boot_next_wins_once(machine):
    partition = add_partitioned_disk(machine, {"EFI/BOOT/BOOTX64.EFI": PROBE})
    add_option(machine, 0x10, file_path("missing.efi"))
    add_probe_option(machine, 0x11, "return to the boot manager")
    add_option(machine, 0x12, node(3, 15, b"\xff" * 7) + END, "return from any USB drive")
    add_option(machine, 0x13, partition + END, "from the bare partition")
    add_probe_option(machine, 0x14, "return, this once")
    machine.add_boot_application("boot_probe")
    machine.nvram.set("BootNext", order(0x14))
    machine.settings["Timeout.Seconds"] = 0
    in_order = [(0x11, "return to the boot manager"), (0x12, "return from any USB drive"), (0x13, "from the bare partition")]

    machine.start()
    assert next_launch(machine) == (0x14, "return, this once")
    machine.wait_for_trace("^boot: Boot0010 returned: Not Found")
    assert [next_launch(machine) for _ in in_order] == in_order
    assert machine.nvram.get("BootNext") is None

    machine.reset()
    assert [next_launch(machine) for _ in in_order] == in_order


def test_a_blank_machine_boots_a_usb_drive_and_the_demo_loader_reaches_shell_and_setup(machine):
    machine.usb.write("EFI/BOOT/BOOTX64.EFI", BUILD / "efi/DemoLoader.efi")
    machine.start().wait_for_trace("^demo: waiting")
    machine.screenshot("demo_loader")

    machine.press("2")
    machine.wait_for_console_text("UEFI Interactive Shell")
    machine.press("esc")
    machine.wait_for_console_text("Shell>")
    machine.screenshot("shell")
    machine.press(*"exit", "enter")
    machine.wait_for_trace("^demo: waiting")

    machine.press("1")  # sets "OsIndications" and restarts
    machine.wait_for_reset()
    assert machine.wait_for_trace("^(setup: entering|boot: starting)")[1] == "setup: entering"
    assert machine.nvram.get("OsIndications") == bytes(8)


def test_setup_keeps_the_design_screen_and_the_loader_gets_the_displays_own_mode(machine):
    machine.board.screen_width, machine.board.screen_height = 1920, 1080
    add_probe_option(machine, 1)
    machine.settings["Timeout.Seconds"] = NO_TIMEOUT
    machine.start().wait_for_trace(WAITING)
    machine.press("del")
    setup = Setup(machine)
    setup.wait_for("Advanced Mode")
    assert machine.screenshot().size == (1024, 768)
    machine.press("esc")  # the pointer is scaled for the display's mode, not for setup's
    setup.wait_for("Quit without saving?")
    machine.press("enter")
    machine.wait_for_trace("^probe: current=")
    assert machine.screenshot("loader").size == (1920, 1080)


def test_the_hint_under_the_logo_is_in_the_language_of_the_prompts(machine):
    machine.nvram.set("PlatformLang", b"ru-RU\0")
    machine.settings["Passwords.QuietBoot"] = 2
    machine.settings["Timeout.Seconds"] = NO_TIMEOUT
    machine.start().wait_for_trace(WAITING)
    machine.screenshot("hint-in-russian")
    assert machine.find_console_text("Нажмите DEL или F2, чтобы открыть настройки UEFI BIOS")
    assert not machine.find_console_text(HINT)


def test_the_logo_is_published_and_a_loader_finds_it_still_on_the_screen(machine):
    option = add_probe_option(machine, 1)
    machine.nvram.set("Key0000", key_option(1, zlib.crc32(option), SCAN_F5))
    machine.settings["Passwords.QuietBoot"] = 2
    machine.settings["Timeout.Seconds"] = NO_TIMEOUT

    machine.start().wait_for_trace(WAITING)
    screen = machine.screenshot("logo")
    assert machine.find_console_text(HINT) == ((1024 - 8 * len(HINT)) // 2, 768 - 60 - 19)
    machine.press("f5")
    table = read_bgrt(machine)
    version, status, kind, address, x, y = struct.unpack_from("<HBBQII", table, 36)
    assert len(table) == 56 and sum(table) % 256 == 0 and table[10:16] == b"VORMEX"
    # The logo stays for the loader, which may keep showing it, and the table says that it is shown.
    assert (version, status, kind) == (1, 1, 0)
    assert machine.wait_for_trace(r"^probe: logo on screen=(\d)$")[1] == "1"
    logo = read_bitmap(machine, address)
    assert logo.size == (409, 204) and (x, y) == ((1024 - 409) // 2, 293 - 102)
    assert logo.getbbox() and not ImageChops.difference(logo, screen.crop((x, y, x + 409, y + 204))).getbbox()

    machine.reset()
    machine.wait_for_trace(WAITING)
    machine.press("tab")
    machine.wait_for_trace("^post: text screen shown")
    machine.screenshot("text_screen")
    # Below the small logo: the board, its firmware, processor and memory, and the keys.
    summary = [line.strip() for line in machine.console_lines() if line.strip() and "\ufffd" not in line]
    assert summary == [
        "NEVA K320M-CORE ARENA",
        "BIOS 0409  08/24/2018",
        summary[2],
        f"{machine.board.memory_mib} MB RAM",
        "DEL or F2: setup    F8: boot menu",
    ]
    assert summary[2].startswith("QEMU")
    machine.press("f5")
    table = read_bgrt(machine)
    assert len(table) == 56 and sum(table) % 256 == 0 and table[38] == 0


def test_a_jpeg_logo_is_centred_at_its_own_size(machine):
    logo = machine.manifest.file("PostLogo").sections[0]
    jpeg = machine.folder / "logo.jpg"
    Image.open(logo.path).convert("RGB").save(jpeg, quality=90, subsampling=0)
    logo.path = str(jpeg)
    machine.settings["Passwords.QuietBoot"] = 1
    machine.settings["Timeout.Seconds"] = NO_TIMEOUT

    machine.start().wait_for_trace(WAITING)
    shown = machine.screenshot("centred").crop((256, 256, 768, 512))
    # The other decoder rounds each component to whole levels before it converts the colour: 2 levels apart at most.
    assert max(worst for _, worst in ImageChops.difference(shown, Image.open(jpeg)).getextrema()) <= 2


@pytest.mark.parametrize("kind", ["progressive", "rgb"])
def test_a_logo_that_cannot_be_decoded_leaves_the_screen_of_a_board_without_one(machine, kind):
    logo = machine.manifest.file("PostLogo").sections[0]
    jpeg = machine.folder / "logo.jpg"
    picture = Image.open(logo.path).convert("RGB")
    if kind == "progressive":
        picture.save(jpeg, progressive=True)
    else:
        ppm = io.BytesIO()
        picture.save(ppm, "PPM")
        jpeg.write_bytes(subprocess.run(["cjpeg", "-rgb"], input=ppm.getvalue(), capture_output=True, check=True).stdout)
    logo.path = str(jpeg)
    machine.settings["Passwords.QuietBoot"] = 1
    machine.settings["Timeout.Seconds"] = NO_TIMEOUT

    machine.start().wait_for_trace(WAITING)
    assert "post: a logo picture was refused" in machine.trace
    assert machine.find_console_text(HINT) == ((1024 - 8 * len(HINT)) // 2, 768 - 60 - 19)
    machine.screenshot("refused_logo")


def test_hot_keys_make_their_requests(machine):
    add_probe_option(machine, 1, "stale key")
    wanted = add_probe_option(machine, 2, "good key")
    machine.nvram.set("Key0000", key_option(1, 0x12345678, SCAN_F6))
    machine.nvram.set("Key0001", key_option(2, zlib.crc32(wanted), SCAN_F7, CONTROL))
    machine.settings["Passwords.QuietBoot"] = 0
    machine.settings["Timeout.Seconds"] = NO_TIMEOUT

    machine.start().wait_for_trace(WAITING)
    machine.press("f6", "f7", "shift+del", "ctrl+f7")
    assert next_launch(machine) == (2, "good key")
    assert read_bgrt(machine) == b"" and "setup: entering" not in machine.trace

    for key, request in (("del", "setup"), ("f2", "setup"), ("f8", "boot menu")):
        machine.reset()
        machine.wait_for_trace(WAITING)
        machine.press(key)
        machine.wait_for_trace(f"^post: {request} requested")
        machine.wait_for_trace("^setup: entering")


@pytest.fixture
def signed_probe(tmp_path) -> Path:
    """Signed with the test key that the platform's package enrols in one of its variable stores."""
    keys, key, signed = Path("/usr/share/ovmf"), tmp_path / "key.pem", tmp_path / "signed.efi"
    decrypt = ["openssl", "rsa", "-in", keys / "PkKek-1-snakeoil.key", "-passin", "pass:snakeoil", "-out", key]
    sign = ["sbsign", "--key", key, "--cert", keys / "PkKek-1-snakeoil.pem", "--output", signed, PROBE]
    for command in (decrypt, sign):
        subprocess.run(command, check=True, capture_output=True)
    return signed


def test_secure_boot_refuses_unsigned_loaders_and_goes_on_to_a_signed_one(machine, signed_probe):
    shutil.copyfile("/usr/share/OVMF/OVMF_VARS_4M.snakeoil.fd", machine.nvram.path)
    machine.nvram.delete("BootOrder")
    machine.usb.write("signed.efi", signed_probe)
    add_probe_option(machine, 0x21, "unsigned")
    add_probe_option(machine, 0x22, "unsigned too")
    add_option(machine, 0x23, file_path("signed.efi"), "signed")
    machine.settings["Timeout.Seconds"] = 0

    machine.start()
    for _ in range(2):
        machine.wait_for_trace("^boot: secure boot violation")
        machine.wait_for_console_text("Secure Boot Violation")
        machine.screenshot("violation")
        machine.press("enter")
    assert next_launch(machine) == (0x23, "signed")
    assert "boot: Boot0021 returned: Access Denied" in machine.trace  # not the fallback search's Not Found


def test_a_broken_logo_and_malformed_options_do_not_stop_the_boot(machine):
    logo = machine.manifest.file("PostLogo").sections[0]
    broken = machine.folder / "broken.bmp"
    broken.write_bytes(Path(logo.path).read_bytes()[:2000])
    logo.path = str(broken)
    add_option(machine, 1, b"\x01\x01\x00\x00" + END)  # a node of length 0
    add_option(machine, 2, node(4, 1, b"short") + END)
    add_probe_option(machine, 3, "sound")
    machine.settings["Timeout.Seconds"] = 0

    machine.start().wait_for_trace("^post: a logo picture was refused")
    assert next_launch(machine) == (3, "sound")
    assert read_bgrt(machine) == b""
    assert machine.nvram.get("Boot0001") and machine.nvram.get("BootOrder") == order(2, 3)
