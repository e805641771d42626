"""Builds and takes apart Boot#### and Driver#### variables."""

import struct
from dataclasses import dataclass

from tools.common import utf16z

ACTIVE, FORCE_RECONNECT, HIDDEN = 0x01, 0x02, 0x08


def node(kind: int, subtype: int, payload: bytes = b"") -> bytes:
    return struct.pack("<BBH", kind, subtype, 4 + len(payload)) + payload


END = node(0x7F, 0xFF)
# The machine's USB drive: the root bridge, the controller in slot 2, and the USB 3 side of its second port.
USB_DRIVE = node(2, 1, struct.pack("<II", 0x0A0341D0, 0)) + node(1, 1, bytes([0, 2])) + node(3, 5, bytes([1, 0]))


def file_path(name: str, device: bytes = USB_DRIVE) -> bytes:
    return device + node(4, 4, utf16z("\\" + name.replace("/", "\\"))) + END


def order(*numbers: int) -> bytes:
    return struct.pack(f"<{len(numbers)}H", *numbers)


@dataclass
class LoadOption:
    description: str
    path: bytes
    attributes: int = ACTIVE
    data: bytes = b""

    def encode(self) -> bytes:
        return struct.pack("<IH", self.attributes, len(self.path)) + utf16z(self.description) + self.path + self.data

    @staticmethod
    def parse(variable: bytes) -> "LoadOption":
        attributes, path_size = struct.unpack_from("<IH", variable)
        start = next(offset for offset in range(6, len(variable), 2) if variable[offset : offset + 2] == b"\0\0") + 2
        description = variable[6 : start - 2].decode("utf-16-le")
        return LoadOption(description, variable[start : start + path_size], attributes, variable[start + path_size :])
