"""Booting from each kind of drive, and the POST hot keys on a board whose only keyboard is on USB."""

import pytest

from harness import Machine, efi
from harness.cd import write_cd
from tools.fat import MIB, FatImage

LOADER = "EFI/BOOT/BOOTX64.EFI"
WAITING = "^post: waiting for hot keys"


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
