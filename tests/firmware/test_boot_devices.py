"""Booting from each kind of drive, when the board connects USB, and the POST hot keys on a board whose only keyboard
is on USB."""

import re

import pytest

from harness import Machine, efi, gpt
from harness.booting import add_option, boot_options, make_return, next_launch
from harness.cd import write_cd
from harness.load_option import LoadOption, file_path, order
from harness.setup import Setup
from tools.fat import MIB, FatImage

LOADER = "EFI/BOOT/BOOTX64.EFI"
WAITING = "^post: waiting for hot keys"
USB_WAITS = "board: USB waits until setup or a launch needs it"


def probe_drive(machine: Machine) -> FatImage:
    drive = FatImage.create(machine.folder / "probe.img", "PROBE", 8 * MIB)
    drive.write(LOADER, efi("boot_probe"))
    return drive


def attach_nvme(machine: Machine) -> None:
    machine.board.nvme_disks.append(probe_drive(machine).path)


def attach_sata(machine: Machine) -> None:
    machine.board.disks.append(probe_drive(machine).path)


def attach_virtio(machine: Machine) -> None:
    machine.board.virtio_disks.append(probe_drive(machine).path)


def attach_usb_cd(machine: Machine) -> None:
    machine.board.usb_cd = machine.folder / "probe.iso"
    write_cd(machine.board.usb_cd, probe_drive(machine))


@pytest.mark.parametrize(
    ("attach", "name"),
    [(attach_nvme, "NVMe Drive: PROBE"), (attach_sata, "SATA Drive: PROBE"), (attach_virtio, "Drive: PROBE"),
     (attach_usb_cd, "Optical Disc: PROBE")],
    ids=["nvme", "sata", "virtio", "usb-cd"],
)
def test_a_blank_machine_boots_the_one_drive_that_it_has(machine, attach, name):
    machine.board.usb_drive = None
    attach(machine)
    machine.settings["Timeout.Seconds"] = 0

    machine.start().wait_for_trace(f"^boot: starting Boot0000, {name}")
    machine.wait_for_trace(r"^probe: current=0000 options=$")


def test_an_option_without_a_description_is_named_after_its_drive(machine):
    machine.board.usb_drive = None
    attach_nvme(machine)
    machine.settings["Timeout.Seconds"] = 0
    machine.start().wait_for_trace("^boot: starting Boot0000, NVMe Drive: PROBE")
    machine.stop()

    path = LoadOption.parse(machine.nvram.get("Boot0000")).path
    machine.nvram.set("Boot0001", LoadOption("", path).encode())
    machine.nvram.set("BootOrder", order(1, 0))
    name = machine.start().wait_for_trace("^boot: starting Boot0001, (.*)$").group(1)
    assert re.fullmatch(r"NVMe Drive: QEMU NVMe Ctrl \(8MB\) ?", name), name


def test_the_boot_tab_names_nvme_options_by_the_drives_model_without_its_padding(machine):
    system = FatImage.create(machine.folder / "system.img", "SYSTEM", 8 * MIB)
    system.write("EFI/other/loader.efi", efi("boot_probe"))
    machine.board.nvme_disks.append(machine.folder / "nvme.img")
    loader = file_path("EFI/other/loader.efi", gpt.write_disk(machine.board.nvme_disks[-1], system))
    add_option(machine, 0x30, loader)
    machine.nvram.set("Boot0031", LoadOption("", loader).encode())
    machine.nvram.set("BootOrder", order(0x30, 0x31))

    setup = Setup(machine).enter()
    setup.tab("Boot")
    assert setup.value("Boot Option #1") == "Option 48 (QEMU NVMe Ctrl)"
    assert re.fullmatch(r"NVMe Drive: QEMU NVMe Ctrl \(\d+MB\) ?", setup.value("Boot Option #2"))
    machine.screenshot("nvme_boot_tab")


@pytest.mark.parametrize(
    ("key", "reached"),
    [("del", "^setup: entering"), ("f8", "^post: boot menu requested"), ("tab", "^post: text screen shown")],
)
def test_hot_keys_reach_their_screens_within_a_second_from_a_usb_keyboard(machine, key, reached):
    machine.board.ps2_controller = False
    machine.board.usb_keyboard = True
    machine.settings["Timeout.Seconds"] = 1

    machine.start().wait_for_trace(WAITING)
    machine.press(key)
    machine.wait_for_trace(reached)
    assert "probe: current" not in machine.trace and "boot: starting" not in machine.trace


def tablet_started(machine: Machine) -> bool:
    return any(mouse["current"] and "Tablet" in mouse["name"] for mouse in machine.qmp.execute("query-mice"))


def boot_once(machine: Machine) -> None:
    """A blank machine looks for drives everywhere, and its boot options then tell where to look."""
    machine.settings["Timeout.Seconds"] = 0
    machine.start().wait_for_trace("^probe: current=")
    machine.stop()


def test_usb_waits_for_a_launch_from_it_when_the_boot_needs_none(machine):
    attach_virtio(machine)
    machine.add_boot_application("boot_probe")
    boot_once(machine)
    drive, usb = boot_options(machine)["Drive: PROBE"], boot_options(machine)["USB Drive: VORLAN"]
    machine.nvram.set("BootOrder", order(drive, usb))

    machine.start()
    assert next_launch(machine) == (drive, "")
    assert USB_WAITS in machine.trace and not tablet_started(machine)
    machine.stop()
    assert boot_options(machine) == {"Drive: PROBE": drive, "USB Drive: VORLAN": usb}

    make_return(machine, drive)
    machine.start()
    assert next_launch(machine) == (drive, "return")
    assert next_launch(machine) == (usb, "")
    assert "board: connecting USB for the options after a failed launch" in machine.trace
    machine.wait_for(lambda: tablet_started(machine), "the tablet to start")


def test_a_usb_keyboard_that_is_the_only_one_is_connected_at_post(machine):
    machine.board.ps2_controller = False
    machine.board.usb_keyboard = True
    machine.board.usb_drive = None
    attach_virtio(machine)
    boot_once(machine)

    machine.start().wait_for_trace("^probe: current=")
    assert USB_WAITS not in machine.trace and tablet_started(machine)


def first_option_without_its_loader(machine: Machine) -> None:
    """Its drive is there, outside USB, so the boot leaves USB for later; the loader that it names is not."""
    system = FatImage.create(machine.folder / "system.img", "SYSTEM", 8 * MIB)
    system.write("EFI/other/notes.txt", b"the loader was removed")
    machine.board.nvme_disks.append(machine.folder / "nvme.img")
    add_option(machine, 0x30, file_path("EFI/other/loader.efi", gpt.write_disk(machine.board.nvme_disks[-1], system)))
    machine.settings["Timeout.Seconds"] = 0


def test_a_failed_launch_connects_usb_and_the_boot_goes_on_to_the_stick(machine):
    first_option_without_its_loader(machine)
    machine.usb.write(LOADER, efi("boot_probe"))

    machine.start()
    current, _ = next_launch(machine)
    assert USB_WAITS in machine.trace and "boot: Boot0030 returned: Not Found" in machine.trace
    assert boot_options(machine)["USB Drive: VORLAN"] == current


def test_setup_lists_the_stick_that_a_failed_launch_connected(machine):
    first_option_without_its_loader(machine)
    machine.usb.write(LOADER, b"MZ, and nothing that loads")

    setup = Setup(machine)
    machine.start().wait_for_trace(r"^boot: starting Boot\w+, USB Drive: VORLAN")
    machine.wait_for_trace("^setup: entering")
    setup.wait_for("Advanced Mode")
    setup.tab("Boot")
    assert setup.value("Boot Option #2").startswith("USB Drive: VORLAN")
    machine.screenshot("failed_launch_setup_boot_tab")


def virtio_drive_started(machine: Machine) -> bool:
    """Whether a driver has taken up the virtio disk: the device says so in its status."""
    (disk,) = [device["path"] for device in machine.qmp.execute("x-query-virtio") if device["name"] == "virtio-blk"]
    statuses = machine.qmp.execute("x-query-virtio-status", path=disk)["status"]["statuses"]
    return any(status.startswith("VIRTIO_CONFIG_S_DRIVER_OK:") for status in statuses)


def test_a_boot_from_the_stick_that_qemu_puts_first_leaves_the_other_drives_for_later(machine):
    attach_virtio(machine)
    machine.add_boot_application("boot_probe")
    boot_once(machine)
    drive, usb = boot_options(machine)["Drive: PROBE"], boot_options(machine)["USB Drive: VORLAN"]
    machine.nvram.set("BootOrder", order(usb, drive))
    machine.board.usb_drive_boot_index = 0

    machine.start()
    assert next_launch(machine) == (usb, "")
    assert "board: boot order /pci@i0cf8/usb@2/storage@2/channel@0/disk@0,0: connected" in machine.trace
    assert not virtio_drive_started(machine) and not tablet_started(machine)
    machine.stop()
    assert boot_options(machine) == {"Drive: PROBE": drive, "USB Drive: VORLAN": usb}

    # What waited comes when the launch fails, and the boot goes on to it.
    make_return(machine, usb)
    machine.start()
    assert next_launch(machine) == (usb, "return")
    assert next_launch(machine) == (drive, "")
    assert "board: connecting USB and the others for the options after a failed launch" in machine.trace
    assert virtio_drive_started(machine)
