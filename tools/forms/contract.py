"""Reads the headers that the driver and the board share, so that no offset, id or GUID is written twice.

Only their plain style is understood. The generated header has the C++ compiler check what was read here.
"""

import itertools
import math
import re
from collections.abc import Iterator
from dataclasses import dataclass, field
from pathlib import Path

from tools.common import Place, ToolError, read_lines

_SIZES = {"uint8_t": 1, "uint16_t": 2, "char16_t": 2, "uint32_t": 4, "uint64_t": 8}

_OPENER = re.compile(r"(struct|namespace|enum class) (\w+)(?: : (\w+))? \{")
_CONSTANT = re.compile(r"(?:inline |static )?constexpr \w+ (\w+)(?:\[\])?(?: = )?(.+);")
_MEMBER = re.compile(r"(\w+) (\w+)((?:\[\d+\])*);")
_ENUMERATOR = re.compile(r"(\w+) = (\w+),")
_FREE_SPACE = re.compile(r"Board\d+")


@dataclass
class Enum:
    size: int
    values: dict[str, int] = field(default_factory=dict)


@dataclass
class Member:
    type: str
    name: str
    counts: tuple[int, ...]
    offset: int
    size: int

    @property
    def is_free(self) -> bool:
        return bool(_FREE_SPACE.fullmatch(self.name))


@dataclass
class Struct:
    members: list[Member] = field(default_factory=list)

    @property
    def size(self) -> int:
        return sum(member.size for member in self.members)


class Contracts:
    def __init__(self):
        self.headers: list[str] = []
        self.constants: dict[str, int | str] = {}  # as Scope.Name; a GUID is its text
        self.types: dict[str, Enum | Struct] = {}

    def read(self, header: str) -> None:
        self.headers.append(header)
        scope = None
        for place, line in read_lines(Path(header)):
            line = line.split("//")[0].strip()
            if match := _OPENER.fullmatch(line):
                scope = match[2]
                if match[1] != "namespace":
                    self.types[scope] = Enum(_SIZES[match[3]]) if match[3] else Struct()
            elif line.startswith("}"):
                scope = None
            elif match := _CONSTANT.fullmatch(line):
                if (value := self._literal(match[2])) is not None:
                    self.constants[f"{scope}.{match[1]}" if scope else match[1]] = value
            elif line and scope in self.types:
                self._add_to_type(place, scope, line)

    def _literal(self, source: str) -> int | str | None:
        if match := re.fullmatch(r'u?"(.*)"(?:_guid)?', source):
            return match[1]
        if len(parts := re.findall(r"0x(\w+)", source)) == 11:
            return "{}-{}-{}-{}{}-{}{}{}{}{}{}".format(*parts)
        return int(source, 0) if re.fullmatch(r"0x\w+|\d+", source) else self.constants.get(source)

    def _add_to_type(self, place: Place, name: str, line: str) -> None:
        owner = self.types[name]
        if isinstance(owner, Enum) and (match := _ENUMERATOR.fullmatch(line)):
            owner.values[match[1]] = self.constants[f"{name}.{match[1]}"] = int(match[2], 0)
        elif isinstance(owner, Struct) and (match := _MEMBER.fullmatch(line)) and self._size_of(match[1]):
            counts = tuple(map(int, re.findall(r"\d+", match[3])))
            size = self._size_of(match[1]) * math.prod(counts)
            owner.members.append(Member(match[1], match[2], counts, owner.size, size))
        else:
            raise ToolError(place, "the forms compiler does not understand this line")

    def _size_of(self, name: str) -> int | None:
        return self.types[name].size if name in self.types else _SIZES.get(name)

    def parts(self, struct: Struct, base: int = 0) -> Iterator[tuple[str, int, int, dict[str, int]]]:
        """Every member, array row and element by its C++ path, with its offset, size and enumerators."""
        for member in struct.members:
            if member.is_free:
                continue
            inner = self.types.get(member.type)
            for depth in range(len(member.counts) + 1):
                size = member.size // math.prod(member.counts[:depth])
                for position, indexes in enumerate(itertools.product(*map(range, member.counts[:depth]))):
                    path = member.name + "".join(f"[{index}]" for index in indexes)
                    offset = base + member.offset + position * size
                    yield path, offset, size, inner.values if isinstance(inner, Enum) else {}
                    if isinstance(inner, Struct) and depth == len(member.counts):
                        yield from ((f"{path}.{name}", *rest) for name, *rest in self.parts(inner, offset))
