"""What the tools share: located errors, output files and GUIDs."""

import sys
import uuid
from collections.abc import Callable, Iterable
from dataclasses import dataclass
from pathlib import Path


@dataclass(frozen=True)
class Place:
    """A line of a source file."""

    path: Path
    line: int

    def __str__(self) -> str:
        return f"{self.path}:{self.line}"


class ToolError(Exception):
    """Bad input. It reads like a compiler's message, so that editors can jump to it."""

    def __init__(self, place: Place | Path | str, reason: str):
        super().__init__(f"{place}: error: {reason}")


class ToolErrors(ToolError):
    """Several faults of the input, reported together so that one run shows them all."""

    def __init__(self, errors: list[tuple[Place | Path | str, str]]):
        Exception.__init__(self, "\n".join(f"{place}: error: {reason}" for place, reason in errors))


def run_tool(main: Callable[[], None]) -> None:
    """Runs a tool's main function, and reports bad input without a traceback."""
    try:
        main()
    except ToolError as error:
        sys.exit(str(error))
    except OSError as error:
        sys.exit(str(ToolError(error.filename or "system", error.strerror or str(error))))


def read_lines(path: Path) -> Iterable[tuple[Place, str]]:
    """The lines of a UTF-8 file, each with its place."""
    for number, line in enumerate(path.read_bytes().splitlines(), start=1):
        place = Place(path, number)
        try:
            yield place, line.decode("utf-8")
        except UnicodeDecodeError:
            raise ToolError(place, "this line is not UTF-8") from None


def write_if_changed(path: Path, content: bytes | str) -> None:
    """Leaves an unchanged output alone, so that nothing is rebuilt because of it."""
    data = content.encode("utf-8") if isinstance(content, str) else content
    if path.exists() and path.read_bytes() == data:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def write_depfile(path: Path, output: Path, inputs: Iterable[Path]) -> None:
    """Tells the build system which files an output was made from."""

    def escaped(name: Path) -> str:
        return str(name.absolute()).replace(" ", "\\ ")

    write_if_changed(path, f"{escaped(output)}: {' '.join(map(escaped, inputs))}\n")


def guid_bytes(text: str) -> bytes:
    """A GUID in the byte order of EFI_GUID."""
    return uuid.UUID(text).bytes_le


def guid_text(data: bytes) -> str:
    return str(uuid.UUID(bytes_le=bytes(data))).upper()


def utf16z(text: str) -> bytes:
    return text.encode("utf-16-le") + b"\0\0"


def align(size: int, boundary: int) -> int:
    return -(-size // boundary) * boundary
