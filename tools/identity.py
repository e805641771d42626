"""Writes the record of the firmware's model, version and date (platform/protocols/firmware_identity.h)."""

import argparse
import re
import struct
from dataclasses import dataclass
from pathlib import Path

from tools.common import ToolError, run_tool, write_if_changed

_RECORD = struct.Struct("48s4s4s16s")
_RULES = {
    "model": (r"[ -~]{1,47}", "1 to 47 ASCII characters"),
    "version": (r"[0-9]{4}", "four digits"),
    "date": (r"[0-9]{2}/[0-9]{2}/[0-9]{4}", "MM/DD/YYYY"),
}


@dataclass(frozen=True)
class Identity:
    model: str
    version: str
    date: str

    def encode(self) -> bytes:
        for name, (pattern, rule) in _RULES.items():
            if not re.fullmatch(pattern, getattr(self, name)):
                raise ToolError(f"the firmware's {name}", f'"{getattr(self, name)}" is not {rule}')
        return _RECORD.pack(*(text.encode() for text in (self.model, self.version[:2], self.version[2:], self.date)))

    @staticmethod
    def parse(record: bytes) -> "Identity":
        model, major, minor, date = (field.rstrip(b"\0").decode() for field in _RECORD.unpack_from(record))
        return Identity(model, major + minor, date)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output", type=Path)
    for name, (_, rule) in _RULES.items():
        parser.add_argument(f"--{name}", required=True, help=rule)
    options = parser.parse_args()
    write_if_changed(options.output, Identity(options.model, options.version, options.date).encode())


if __name__ == "__main__":
    run_tool(main)
