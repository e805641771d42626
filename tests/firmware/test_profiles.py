"""Settings profiles on a USB drive, and the board's on-screen keypad."""

import re

from PIL import Image

from harness import Machine
from harness.setup import Setup
from tools.fat import MIB, FatImage

PAGE_TEXT = "allows you to load or save the BIOS settings"
FRAME = (0xF0, 0x80, 0x40)
FOLDER_SIZE = 300
FIELD_X = 660  # Over the value fields of the setup pages.


def open_profile_page(setup: Setup) -> None:
    setup.open("Tool", "VORLAN User Profile")
    setup.wait_for(PAGE_TEXT)


def leave_profile_page(setup: Setup) -> None:
    setup.machine.press("esc")
    setup.wait_for("Do you want to exit VORLAN User Profile?")
    setup.machine.screenshot("profile-exit")
    setup.click("Yes")
    setup.wait_until_gone(PAGE_TEXT)


def save_as(setup: Setup, name: str, key: str = "f2") -> None:
    setup.machine.press(key)
    setup.wait_for("to the USB drive?")
    setup.machine.type(name)
    setup.machine.press("enter")


def dismiss(setup: Setup, message: str) -> None:
    setup.wait_for(message)
    setup.machine.press("enter")
    setup.wait_until_gone(message)


def load(setup: Setup, name: str) -> None:
    setup.click(name)
    setup.wait_for("Do you want to load the BIOS settings?")
    setup.click("Yes")


def set_front_panel(setup: Setup, option: str) -> None:
    setup.tab("Advanced")
    if not setup.find("Front Panel Type"):
        setup.activate("Onboard Devices")
    setup.choose("Front Panel Type", option)


def test_profiles_are_saved_loaded_and_checked(machine: Machine):
    machine.usb.write("damaged.CMO", b"VCMO" + bytes(60))
    machine.usb.write("my_setting.txt", b"x" * 100_000)
    machine.usb.make_folder("many")
    for number in range(FOLDER_SIZE):
        machine.usb.write(f"many/P{number:03}.CMO", b"")
    machine.usb.write("many/notes.txt", b"")
    setup = Setup(machine).enter()
    set_front_panel(setup, "AC97")

    open_profile_page(setup)
    machine.screenshot("profile-page")
    save_as(setup, "my")
    dismiss(setup, "BIOS settings saved: fs0:\\my.CMO")
    assert machine.usb.read("my.CMO").startswith(b"VCMO")

    save_as(setup, "..\\x")
    dismiss(setup, "VORLAN User Profile failed to save the profile.")
    setup.wait_for(PAGE_TEXT)
    assert not any(name.lower().endswith("x.cmo") for name in machine.usb.names())

    save_as(setup, "my", key="ctrl+f2")
    dismiss(setup, "BIOS settings saved: fs0:\\my_setting.txt")
    text = machine.usb.read("my_setting.txt")
    assert text.startswith(b"\xff\xfe") and len(text) % 2 == 0 and len(text) < 100_000
    lines = text[2:].decode("utf-16-le")
    assert "\x00" not in lines and lines.endswith("\r\n")
    assert "\r\nFront Panel Type [AC97]\r\n" in lines
    leave_profile_page(setup)

    set_front_panel(setup, "HD Audio")
    open_profile_page(setup)
    load(setup, "damaged.CMO")
    dismiss(setup, "(File has been damaged)")
    load(setup, "my.CMO")
    dismiss(setup, "BIOS settings loaded successfully!")

    setup.click("many")
    setup.wait_for("File Path: fs0:\\many\\")
    setup.wait_for("P000.CMO")
    machine.press("end")
    setup.wait_for("P299.CMO")
    assert not setup.find("notes.txt")
    machine.screenshot("many-files")
    leave_profile_page(setup)

    setup.tab("Advanced")
    assert setup.value("Front Panel Type") == "AC97"
    setup.save_and_reset()
    assert machine.settings["Peripherals.FrontPanel"] == 1


def free_bytes(drive: FatImage) -> int:
    listing = drive._run("mdir", "::").decode()
    return int(re.search(r"([\d ]+) bytes free", listing).group(1).replace(" ", ""))


def test_a_save_that_fails_keeps_the_old_profile(new_machine):
    old = b"VCMO" + bytes(range(256)) * 8
    machine = new_machine()
    full = FatImage.create(machine.folder / "full.img", size=2 * MIB)
    full.write("my.CMO", old)
    full.write("FILL.BIN", bytes(free_bytes(full)))
    machine.board.usb_drive = full.path
    setup = Setup(machine).enter()
    open_profile_page(setup)
    save_as(setup, "my")
    setup.wait_for("VORLAN User Profile failed to save the profile.")
    machine.screenshot("profile-save-failed")
    dismiss(setup, "VORLAN User Profile failed to save the profile.")
    setup.wait_for(PAGE_TEXT)
    leave_profile_page(setup)
    machine.stop()
    assert sorted(name.upper() for name in full.names()) == ["FILL.BIN", "MY.CMO"]
    assert full.read("my.CMO") == old

    machine = new_machine()
    machine.usb.write("my.CMO", old)
    machine.board.usb_drive = None
    protected = machine.usb.path
    machine.qemu_options += ["-drive", f"if=none,id=protected,format=raw,readonly=on,file={protected}"]
    machine.qemu_options += ["-device", "usb-storage,bus=xhci.0,port=2,drive=protected,removable=on"]
    setup = Setup(machine).enter()
    open_profile_page(setup)
    save_as(setup, "my")
    dismiss(setup, "USB flash drive with NTFS format is not supported.")
    setup.wait_until_gone(PAGE_TEXT)
    machine.stop()
    assert [name.upper() for name in machine.usb.names()] == ["MY.CMO"]
    assert machine.usb.read("my.CMO") == old


def frame_box(screen: Image.Image) -> tuple[int, int, int, int] | None:
    """The mirror window's outer box: the pixels of its frame colour."""
    pixels = screen.convert("RGB").load()
    found = [(x, y) for y in range(0, screen.height, 2) for x in range(0, screen.width, 2) if pixels[x, y] == FRAME]
    if not found:
        return None
    xs, ys = [x for x, _ in found], [y for _, y in found]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def test_the_keypad_types_into_a_number_and_stays_on_the_screen(machine: Machine):
    setup = Setup(machine).enter()
    setup.open("Boot")
    setup.type_value("POST Delay", "3")
    machine.click(FIELD_X, setup.reach("POST Delay").centre[1])
    left, top, right, bottom = machine.wait_for(lambda: frame_box(machine.screenshot()), "the keypad's window")
    machine.screenshot("keypad")
    width, height = right - left, bottom - top
    title = (height - 2) // 6  # The title bar is a fifth of the panel's height.
    assert 0 <= left and right <= 1024 and bottom <= 768

    # Dragged by its title bar past the right edge, it comes back to the edge.
    machine.drag((left + width // 2, top + title // 2), (left + width // 2 + 1000, top + title // 2 - 100))
    moved = machine.wait_for(
        lambda: (box := frame_box(machine.screenshot())) and box[2] >= 1022 and box, "the window at the edge"
    )
    left, top = moved[0], moved[1]
    machine.screenshot("keypad-moved")

    # Its keys type, in place of the chosen text: 7 then 2 (the keys are 44 x 36, four apart, inside a margin of 6).
    image_left, image_top = left + 2, top + title

    def key_centre(column: int, row: int) -> tuple[int, int]:
        return image_left + 6 + column * 48 + 22, image_top + 6 + row * 40 + 18

    for column, row in [(0, 0), (1, 2)]:
        machine.click(*key_centre(column, row))
    # The keypad's keys come by the pointer, Enter by the keyboard: Enter must wait for them.
    setup.wait_for_focus("72")
    machine.press("enter")
    machine.wait_for(lambda: setup.value("POST Delay") == "72", "the typed number")


def test_the_profile_page_is_whole_on_the_smaller_screen(machine: Machine):
    machine.use_netbook_panel()
    machine.usb.write("mine.CMO", b"")
    setup = Setup(machine).enter()
    setup.wait_for("System Language")
    machine.press(*["right"] * 5)  # From Main to Tool.
    setup.wait_for("Firmware Update")
    setup.settle()
    machine.press("end", "enter")
    setup.wait_for(PAGE_TEXT)
    for text in ["Exit", "[Enter] Select or Load", "mine.CMO", "Date: "]:
        shown = setup.wait_for(text)
        assert shown.y + shown.height <= 600, text
    assert machine.screenshot("profile-page-600").size == (1024, 600)
