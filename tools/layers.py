"""Checks that a folder's sources include only the layers below it."""

import argparse
import re
from pathlib import Path

from tools.common import ToolError, read_lines, run_tool

_INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')
_GENERATED = "resources"


def check(folder: Path, allowed: list[str]) -> None:
    prefixes = tuple(f"{layer}/" for layer in [*allowed, _GENERATED])
    for path in sorted([*folder.rglob("*.h"), *folder.rglob("*.cpp")]):
        for place, line in read_lines(path):
            include = _INCLUDE.match(line)
            if include and (not include[1].startswith(prefixes) or ".." in include[1]):
                layers = ", ".join(dict.fromkeys(allowed))
                raise ToolError(place, f'"{include[1]}" is not in a layer that {folder} may use ({layers})')


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", type=Path)
    parser.add_argument("--may-include", nargs="+", required=True, metavar="LAYER")
    arguments = parser.parse_args()
    check(arguments.folder, arguments.may_include)


if __name__ == "__main__":
    run_tool(main)
