"""Publishes a capsule: adds its archive and its index entry to a folder that a web server serves as it is."""

import argparse
import io
import re
import zipfile
from pathlib import Path

from tools import capsule
from tools.common import ToolError, run_tool
from tools.identity import Identity

MAX_ENTRIES = 20  # the firmware reads no further
_ENTRY = re.compile(r"<version>\s*(\d+).*?<path>[^\n]*\n", re.DOTALL)


def _board_name(model: str) -> str:
    return model.replace(" ", "-")


def index_path(model: str, server: str = "main") -> str:
    """Where a board looks for its index; the alternate server's is under "alt"."""
    return f"pub/VORLAN/index/{server}/{_board_name(model)}.idx"


def make_archive(name: str, content: bytes) -> bytes:
    """One deflated member with its sizes in its local header: the only kind of archive that the firmware reads."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        archive.writestr(zipfile.ZipInfo(name), content, zipfile.ZIP_DEFLATED)
    return buffer.getvalue()


def index_entry(identity: Identity, path: str) -> str:
    month, day, year = identity.date.split("/")
    return f"<version>\t{identity.version}\r\n<release-date>\t{day}/{month}/{year}\r\n<path>\t/{path}\r\n"


def _write(path: Path, content: bytes) -> None:
    """In one step, since the folder may be being served."""
    path.parent.mkdir(parents=True, exist_ok=True)
    draft = path.with_name(f".{path.name}.new")
    draft.write_bytes(content)
    draft.replace(path)


def publish(site: Path, content: bytes) -> Path:
    """Returns the archive. An earlier release of the same version is replaced."""
    identity = capsule.identity_of(content)
    name = f"{_board_name(identity.model)}-{identity.version}"
    path = f"pub/VORLAN/firmware/{name}.zip"
    _write(site / path, make_archive(f"{name}.CAP", content))
    for server in ("main", "alt"):
        index = site / index_path(identity.model, server)
        listed = index.read_bytes().decode("ascii") if index.exists() else ""
        entries = {int(entry[1]): entry[0] for entry in _ENTRY.finditer(listed)}
        entries[int(identity.version)] = index_entry(identity, path)
        newest = sorted(entries, reverse=True)[:MAX_ENTRIES]
        _write(index, "\r\n".join(entries[version] for version in newest).encode("ascii"))
    return site / path


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("capsule", type=Path)
    parser.add_argument("site", type=Path, help="the web server's root folder")
    options = parser.parse_args()
    content = options.capsule.read_bytes()
    if not capsule.is_capsule(content):
        raise ToolError(options.capsule, "this is not a capsule; tools.capsule makes one")
    print(publish(options.site, content))


if __name__ == "__main__":
    run_tool(main)
