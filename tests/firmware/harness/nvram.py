"""Reads and presets the variables of a variable-store flash image."""

import struct
from collections.abc import Iterator
from dataclasses import dataclass
from pathlib import Path

from tools.common import align, guid_bytes, guid_text, utf16z

GLOBAL_GUID = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"
NV, BS, RT = 1, 2, 4

_STORE_SIZE_OFFSET = 0x58
_STORE_START, _FIRST_RECORD = 0x48, 0x64
_RECORD = struct.Struct("<HBxI28xII16s")  # marker, state, attributes, name size, data size, GUID
_STATE_OFFSET = 2
_MARKER = 0x55AA
_CURRENT, _BEING_REPLACED, _DELETED = 0x3F, 0x3E, 0x3C


@dataclass
class Variable:
    name: str
    guid: str
    attributes: int
    data: bytes


class Nvram:
    """Reading works at any time. Change a variable only while the machine is off."""

    def __init__(self, path: Path):
        self.path = path

    def variables(self) -> list[Variable]:
        newest = {}
        for _, state, variable in self._records(self.path.read_bytes()):
            if state in (_CURRENT, _BEING_REPLACED):
                newest[variable.name, variable.guid] = variable
        return list(newest.values())

    def find(self, name: str, guid: str | None = None) -> Variable | None:
        """Without a GUID, the name alone decides."""
        return next((variable for variable in self.variables() if _is(variable, name, guid)), None)

    def get(self, name: str, guid: str | None = None) -> bytes | None:
        variable = self.find(name, guid)
        return variable and variable.data

    def set(self, name: str, data: bytes, guid: str = GLOBAL_GUID, attributes: int = NV | BS | RT) -> None:
        self.delete(name, guid)
        flash = bytearray(self.path.read_bytes())
        offset = max((span.stop for span, _, _ in self._records(flash)), default=_FIRST_RECORD)
        header = _RECORD.pack(_MARKER, _CURRENT, attributes, len(utf16z(name)), len(data), guid_bytes(guid))
        record = header + utf16z(name) + data
        assert offset + len(record) <= _store_end(flash), "the variable store is full"
        flash[offset : offset + len(record)] = record
        self.path.write_bytes(flash)

    def room(self, name: str) -> int:
        """The most data that a new variable of that name could take."""
        flash = self.path.read_bytes()
        offset = max((span.stop for span, _, _ in self._records(flash)), default=_FIRST_RECORD)
        return _store_end(flash) - offset - _RECORD.size - len(utf16z(name))

    def delete(self, name: str, guid: str | None = None) -> None:
        flash = bytearray(self.path.read_bytes())
        for span, _, variable in self._records(flash):
            if _is(variable, name, guid):
                flash[span.start + _STATE_OFFSET] = _DELETED
        self.path.write_bytes(flash)

    @staticmethod
    def _records(flash: bytes) -> Iterator[tuple[range, int, Variable]]:
        offset = _FIRST_RECORD
        while offset + _RECORD.size <= _store_end(flash):
            marker, state, attributes, name_size, data_size, guid = _RECORD.unpack_from(flash, offset)
            data_start = offset + _RECORD.size + name_size
            end = data_start + data_size
            if marker != _MARKER or end > _store_end(flash):
                return
            name = flash[offset + _RECORD.size : data_start].decode("utf-16-le", "replace").rstrip("\0")
            variable = Variable(name, guid_text(guid), attributes, bytes(flash[data_start:end]))
            yield range(offset, align(end, 4)), state, variable
            offset = align(end, 4)


def _store_end(flash: bytes) -> int:
    return _STORE_START + struct.unpack_from("<I", flash, _STORE_SIZE_OFFSET)[0]


def _is(variable: Variable, name: str, guid: str | None) -> bool:
    return variable.name == name and (guid is None or variable.guid == guid.upper())
