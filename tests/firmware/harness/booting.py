"""Sets up boot options that lead to apps/boot_probe.cpp, and reads its reports."""

import struct
from pathlib import Path

from harness import Machine, efi, gpt
from harness.load_option import LoadOption, file_path, order
from tools.common import utf16z
from tools.fat import FatImage

PROBE = efi("boot_probe")


def add_option(machine: Machine, number: int, path: bytes, arguments: str = "") -> bytes:
    """Appends to the boot order. Returns the variable."""
    variable = LoadOption(f"Option {number}", path, data=utf16z(arguments)).encode()
    machine.nvram.set(f"Boot{number:04X}", variable)
    machine.nvram.set("BootOrder", (machine.nvram.get("BootOrder") or b"") + order(number))
    return variable


def add_probe_option(machine: Machine, number: int, arguments: str = "") -> bytes:
    machine.usb.write("probe.efi", PROBE)
    return add_option(machine, number, file_path("probe.efi"), arguments)


def add_partitioned_disk(machine: Machine, files: dict[str, bytes | Path]) -> bytes:
    """Returns the partition's hard-drive node."""
    content = FatImage.create(machine.folder / "partition.img", "SYSTEM")
    for name, data in files.items():
        content.write(name, data)
    machine.board.disks.append(machine.folder / f"disk{len(machine.board.disks)}.img")
    return gpt.write_disk(machine.board.disks[-1], content)


def next_launch(machine: Machine) -> tuple[int, str]:
    """The "BootCurrent" and the load options that the probe sees next."""
    report = machine.wait_for_trace(r"^probe: current=(\w+) options=(.*)$")
    return int(report[1], 16), report[2]


def boot_options(machine: Machine) -> dict[str, int]:
    """The number of each option of the boot order, by its description."""
    numbers = struct.iter_unpack("<H", machine.nvram.get("BootOrder"))
    return {LoadOption.parse(machine.nvram.get(f"Boot{number:04X}")).description: number for (number,) in numbers}


def make_return(machine: Machine, number: int) -> None:
    """The probe that the option starts goes back to the boot manager."""
    option = LoadOption.parse(machine.nvram.get(f"Boot{number:04X}"))
    option.data = utf16z("return")
    machine.nvram.set(f"Boot{number:04X}", option.encode())
