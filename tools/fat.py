"""FAT drive images, through mtools."""

import os
import subprocess
from pathlib import Path, PurePosixPath

from tools.common import ToolError

MIB = 1 << 20


class FatImage:
    """A drive that is one FAT file system. Paths inside it use forward slashes."""

    def __init__(self, path: Path):
        self.path = path

    @staticmethod
    def create(path: Path, label: str = "VORLAN", size: int = 64 * MIB) -> "FatImage":
        with path.open("wb") as file:
            file.truncate(size)
        image = FatImage(path)
        image._run("mformat", "-v", label, "::")
        return image

    def write(self, name: str, content: bytes | Path) -> None:
        self.make_folder(str(PurePosixPath(name).parent))
        data = content.read_bytes() if isinstance(content, Path) else content
        self._run("mcopy", "-o", "-", f"::/{name}", data=data)

    def make_folder(self, name: str) -> None:
        path = PurePosixPath(name)
        if path.name and f"{path}/".upper() not in map(str.upper, self.names()):
            self.make_folder(str(path.parent))
            self._run("mmd", f"::/{path}")

    def read(self, name: str) -> bytes:
        return self._run("mcopy", f"::/{name}", "-")

    def remove(self, name: str) -> None:
        self._run("mdel", f"::/{name}")

    def names(self) -> list[str]:
        """The path of every file and folder; a folder's ends with a slash."""
        listing = self._run("mdir", "-/", "-b", "::", check=False).decode()  # an empty drive counts as an error
        return [line.removeprefix("::/") for line in listing.splitlines()]

    def _run(self, tool: str, *arguments: str, data: bytes = b"", check: bool = True) -> bytes:
        environment = {**os.environ, "MTOOLS_SKIP_CHECK": "1", "LC_ALL": "C.UTF-8"}
        result = subprocess.run([tool, "-i", self.path, *arguments], input=data, capture_output=True, env=environment)
        if check and result.returncode:
            raise ToolError(self.path, result.stderr.decode(errors="replace").strip())
        return result.stdout
