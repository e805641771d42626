"""Converts a position-independent ELF file, linked with platform/runtime/firmware/image.ld, into a UEFI PE32+ image."""

import argparse
import itertools
import struct
from dataclasses import dataclass
from pathlib import Path

from tools.common import ToolError, align, run_tool, write_if_changed

_PAGE = 0x1000
_FILE_ALIGNMENT = 0x200
_ELF_RELATIVE = 8
_ELF_NO_BITS = 8
_PE_DIR64 = 10
_SUBSYSTEM_APPLICATION, _SUBSYSTEM_BOOT_SERVICE_DRIVER = 10, 11
_DIRECTORY_COUNT, _RESOURCE_DIRECTORY, _RELOCATION_DIRECTORY = 16, 2, 5
_CODE, _READ_ONLY, _WRITABLE = 0x60000020, 0x40000040, 0xC0000040


@dataclass
class Section:
    name: str
    address: int
    size: int
    data: bytearray
    flags: int = 0

    @property
    def end(self) -> int:
        return self.address + self.size


def read_elf(path: Path) -> tuple[int, dict[str, Section]]:
    """The entry address and the sections."""
    elf = path.read_bytes()
    if elf[:5] != b"\x7fELF\x02":
        raise ToolError(path, "not a 64-bit ELF file")
    entry, _, table = struct.unpack_from("<QQQ", elf, 24)
    entry_size, count, names_index = struct.unpack_from("<HHH", elf, 58)
    headers = [struct.unpack_from("<IIQQQQ", elf, table + index * entry_size) for index in range(count)]
    names = headers[names_index][4]
    sections = {}
    for name_offset, kind, _, address, offset, size in headers:
        name = elf[names + name_offset : elf.index(0, names + name_offset)].decode()
        data = b"" if kind == _ELF_NO_BITS else elf[offset : offset + size]
        sections[name] = Section(name, address, size, bytearray(data))
    return entry, sections


def resolve_relocations(path: Path, table: bytes, data: Section) -> list[int]:
    """Stores each pointer's link-time value, as PE expects, and returns the pointers' addresses."""
    addresses = []
    for address, kind, addend in struct.iter_unpack("<QQq", table):
        if kind == 0:
            continue
        if kind != _ELF_RELATIVE or not data.address <= address <= data.address + len(data.data) - 8:
            raise ToolError(path, f"relocation {kind:#x} at {address:#x} has no counterpart in a UEFI image")
        struct.pack_into("<q", data.data, address - data.address, addend)
        addresses.append(address)
    return sorted(addresses)


def relocation_blocks(addresses: list[int]) -> bytes:
    blocks = b""
    for page, members in itertools.groupby(addresses, lambda address: address & -_PAGE):
        entries = [_PE_DIR64 << 12 | address - page for address in members]
        entries += [0] * (len(entries) % 2)
        blocks += struct.pack(f"<II{len(entries)}H", page, 8 + 2 * len(entries), *entries)
    return blocks or struct.pack("<IIHH", _PAGE, 12, 0, 0)  # An image without any cannot be moved.


def hii_resource(address: int, package_list: bytes) -> bytes:
    """A resource tree of type "HII", name 1 and language 0, where the firmware's loader looks for the package list."""
    indirect, directory_size = 0x80000000, 24
    leaf = 3 * directory_size
    type_name = leaf + 16
    content = type_name + 8

    def directory(named: bool, key: int, target: int) -> bytes:
        return struct.pack("<12xHHII", named, not named, key, target)

    return (
        directory(True, indirect | type_name, indirect | directory_size)
        + directory(False, 1, indirect | 2 * directory_size)
        + directory(False, 0, leaf)
        + struct.pack("<II8x", address + content, len(package_list))
        + struct.pack("<H6s", 3, "HII".encode("utf-16-le"))
        + package_list
    )


def write_pe(entry: int, subsystem: int, sections: list[Section], directories: dict[int, Section]) -> bytes:
    headers_size = 2 * _FILE_ALIGNMENT
    table = body = b""
    for section in sections:
        raw = bytes(section.data).ljust(align(len(section.data), _FILE_ALIGNMENT), b"\0")
        place = (section.size, section.address, len(raw), headers_size + len(body))
        table += struct.pack("<8sIIII12xI", section.name.encode(), *place, section.flags)
        body += raw

    code, pe32_plus = sections[0], 0x20B
    optional = struct.pack("<H2xI8xIIQ", pe32_plus, code.size, entry, code.address, 0)
    optional += struct.pack("<II16xII", _PAGE, _FILE_ALIGNMENT, align(sections[-1].end, _PAGE), headers_size)
    optional += struct.pack("<4xH38xI", subsystem, _DIRECTORY_COUNT)
    for index in range(_DIRECTORY_COUNT):
        section = directories.get(index)
        optional += struct.pack("<II", section.address, section.size) if section else bytes(8)

    x86_64, executable_above_2_gib = 0x8664, 0x22
    dos = struct.pack("<2s58xI", b"MZ", 64)
    coff = struct.pack("<4sHH12xHH", b"PE", x86_64, len(sections), len(optional), executable_above_2_gib)
    return (dos + coff + optional + table).ljust(headers_size, b"\0") + body


def convert(path: Path, application: bool, package_list: bytes | None) -> bytes:
    entry, elf = read_elf(path)
    code, data = elf[".text"], elf[".data"]
    code.flags, data.flags = _CODE, _WRITABLE
    if ".bss" in elf:
        data.size = elf[".bss"].end - data.address
    pointers = resolve_relocations(path, elf[".rela.dyn"].data if ".rela.dyn" in elf else b"", data)

    sections, directories = [code, data], {}

    def append(name: str, directory: int, make_content) -> None:
        address = align(sections[-1].end, _PAGE)
        content = make_content(address)
        directories[directory] = Section(name, address, len(content), bytearray(content), _READ_ONLY)
        sections.append(directories[directory])

    if package_list:
        append(".rsrc", _RESOURCE_DIRECTORY, lambda address: hii_resource(address, package_list))
    append(".reloc", _RELOCATION_DIRECTORY, lambda _: relocation_blocks(pointers))
    subsystem = _SUBSYSTEM_APPLICATION if application else _SUBSYSTEM_BOOT_SERVICE_DRIVER
    return write_pe(entry, subsystem, sections, directories)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("elf", type=Path)
    parser.add_argument("output", type=Path)
    parser.add_argument("--application", action="store_true", help="an application instead of a boot-service driver")
    parser.add_argument("--package-list", type=Path, help="an HII package list to carry as a resource")
    arguments = parser.parse_args()
    package_list = arguments.package_list.read_bytes() if arguments.package_list else None
    write_if_changed(arguments.output, convert(arguments.elf, arguments.application, package_list))


if __name__ == "__main__":
    run_tool(main)
