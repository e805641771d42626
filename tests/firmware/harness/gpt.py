"""A disk with a GUID partition table and one EFI system partition."""

import struct
import uuid
import zlib
from pathlib import Path

from harness.load_option import node
from tools.common import guid_bytes
from tools.fat import FatImage

_SECTOR = 512
_FIRST_SECTOR = 2048
_ENTRY_COUNT, _ENTRY_SIZE = 128, 128
_TABLE_SECTORS = _ENTRY_COUNT * _ENTRY_SIZE // _SECTOR
_SYSTEM_PARTITION = guid_bytes("C12A7328-F81F-11D2-BA4B-00A0C93EC93B")


def write_disk(path: Path, content: FatImage) -> bytes:
    """Returns the hard-drive node by which an operating system would name the partition."""
    data = content.path.read_bytes()
    size = len(data) // _SECTOR
    last = _FIRST_SECTOR + size + _TABLE_SECTORS
    disk_guid, partition_guid = uuid.uuid4().bytes, uuid.uuid4().bytes
    entry = struct.pack("<16s16sQQ", _SYSTEM_PARTITION, partition_guid, _FIRST_SECTOR, _FIRST_SECTOR + size - 1)
    table = entry.ljust(_TABLE_SECTORS * _SECTOR, b"\0")

    def header(own: int, other: int, table_sector: int) -> bytes:
        usable = (2 + _TABLE_SECTORS, last - _TABLE_SECTORS - 1)
        fields = (own, other, *usable, disk_guid, table_sector, _ENTRY_COUNT, _ENTRY_SIZE, zlib.crc32(table))
        head = bytearray(struct.pack("<8sII8xQQQQ16sQIII", b"EFI PART", 0x10000, 92, *fields))
        struct.pack_into("<I", head, 16, zlib.crc32(head))
        return bytes(head).ljust(_SECTOR, b"\0")

    protective_mbr = struct.pack("<446x4BB3sII48xH", 0, 0, 2, 0, 0xEE, b"\xff" * 3, 1, last, 0xAA55)
    front = (protective_mbr + header(1, last, 2) + table).ljust(_FIRST_SECTOR * _SECTOR, b"\0")
    path.write_bytes(front + data + table + header(last, 1, last - _TABLE_SECTORS))
    return node(4, 1, struct.pack("<IQQ16sBB", 1, _FIRST_SECTOR, size, partition_guid, 2, 2))
