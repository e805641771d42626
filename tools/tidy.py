"""Runs clang-tidy over the product's sources, with the checks of .clang-tidy, and fails on any finding.

Each source is checked once, as the host build compiles it; the few that only the firmware builds are checked as the
firmware compiles them. The compiler is g++, so its own warning options are dropped for clang, and its -Werror too:
the build already holds the compiler's warnings, and clang's analyzer skips a file that has any error.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from tools.common import ToolError, run_tool

PRODUCT = ("platform", "engine", "tui", "gui", "boot", "update", "board")
_FLAVOURS = (".host.dir/", ".firmware.dir/")
_GCC_ONLY = {"-Werror", "-Wno-maybe-uninitialized", "-Wno-restrict", "-Wno-stringop-overflow"}
_FINDING = re.compile(r"^(/\S+?):(\d+):(\d+): (warning|error): (.*)$")


def product_entries(database: list[dict], root: Path) -> dict[str, dict]:
    """One compile command per product source, the host flavour first."""
    folders = tuple(str(root / folder) + os.sep for folder in PRODUCT)
    chosen: dict[str, dict] = {}
    for flavour in _FLAVOURS:
        for entry in database:
            if entry["file"].startswith(folders) and flavour in entry["command"]:
                chosen.setdefault(entry["file"], entry)
    return chosen


def clang_arguments(entry: dict) -> list[str]:
    return [word for word in shlex.split(entry["command"]) if word not in _GCC_ONLY]


def findings_of(output: str, root: Path) -> set[str]:
    """The findings in our own files, as path:line:column: text. A header's are named once, whoever includes it."""
    found = set()
    for line in output.splitlines():
        finding = _FINDING.match(line)
        if finding and Path(finding[1]).is_relative_to(root):
            found.add(f"{Path(finding[1]).relative_to(root)}:{finding[2]}:{finding[3]}: {finding[4]}: {finding[5]}")
    return found


def check(path: str, entry: dict, root: Path) -> set[str]:
    # The database names the compiler and its options; clang-tidy takes them after "--".
    result = subprocess.run(["clang-tidy", "--quiet", path, "--", *clang_arguments(entry)[1:]], cwd=entry["directory"],
                            capture_output=True, text=True, check=False)
    found = findings_of(result.stdout + result.stderr, root)
    if result.returncode != 0 and not found:
        raise ToolError(path, f"clang-tidy failed:\n{result.stderr}")
    return found


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", type=Path, default=Path("build"), help="the folder of compile_commands.json")
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("files", nargs="*", type=Path, help="only these sources (default: all of the product's)")
    arguments = parser.parse_args()
    root = Path.cwd().resolve()
    database = arguments.build / "compile_commands.json"
    if not database.exists():
        raise ToolError(database, "is missing; build first")
    entries = product_entries(json.loads(database.read_text()), root)
    if arguments.files:
        callers_folder = Path(os.environ.get("VORLAN_CALLER_DIR", root))  # ./dev has changed to the root
        wanted = {str((callers_folder / path).resolve()) for path in arguments.files}
        entries = {path: entry for path, entry in entries.items() if path in wanted}
    with ThreadPoolExecutor(arguments.jobs) as pool:
        found = set().union(*pool.map(lambda item: check(*item, root), entries.items()))
    for finding in sorted(found):
        print(finding)
    if found:
        raise ToolError(".clang-tidy", f"{len(found)} findings in {len(entries)} sources")
    print(f"clang-tidy: no findings in {len(entries)} sources")


if __name__ == "__main__":
    run_tool(main)
