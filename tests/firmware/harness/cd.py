"""A CD image whose boot catalogue names one FAT image, as a UEFI boot CD has it."""

import struct
from pathlib import Path

from tools.fat import FatImage

_SECTOR = 2048
_VIRTUAL_SECTOR = 512  # the catalogue counts the image's length in these
_DESCRIPTORS = 16  # the system area comes first
_CATALOGUE = _DESCRIPTORS + 3
_IMAGE = _CATALOGUE + 1
_EFI_PLATFORM = 0xEF
_BOOTABLE = 0x88


def _descriptor(kind: int, body: bytes) -> bytes:
    return (bytes([kind]) + b"CD001\x01" + body).ljust(_SECTOR, b"\0")


def _both_endian(value: int, size: int) -> bytes:
    code = {2: "H", 4: "I"}[size]
    return struct.pack(f"<{code}", value) + struct.pack(f">{code}", value)


def _primary_volume(sectors: int) -> bytes:
    body = bytearray(_SECTOR - 7)
    body[1:33] = b" " * 32
    body[33:65] = b"VORLAN".ljust(32)
    body[73:81] = _both_endian(sectors, 4)
    body[113:117] = _both_endian(1, 2)
    body[117:121] = _both_endian(1, 2)
    body[121:125] = _both_endian(_SECTOR, 2)
    body[874] = 1
    return _descriptor(1, bytes(body))


def _catalogue(image_sectors: int) -> bytes:
    validation = bytearray(struct.pack("<BB2x24s2xBB", 1, _EFI_PLATFORM, b"VORLAN", 0x55, 0xAA))
    struct.pack_into("<H", validation, 28, -sum(struct.unpack("<16H", validation)) & 0xFFFF)
    entry = struct.pack("<BBHBxHI20x", _BOOTABLE, 0, 0, 0, image_sectors, _IMAGE)
    return (bytes(validation) + entry).ljust(_SECTOR, b"\0")


def write_cd(path: Path, content: FatImage) -> None:
    image = content.path.read_bytes()
    image += bytes(-len(image) % _SECTOR)
    sectors = _IMAGE + len(image) // _SECTOR
    boot_record = _descriptor(0, b"EL TORITO SPECIFICATION".ljust(64, b"\0") + struct.pack("<I", _CATALOGUE))
    front = bytes(_DESCRIPTORS * _SECTOR) + _primary_volume(sectors) + boot_record + _descriptor(0xFF, b"")
    path.write_bytes(front + _catalogue(len(image) // _VIRTUAL_SECTOR) + image)
