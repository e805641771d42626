"""Starts the firmware in QEMU. Flash, NVRAM, the disk and the USB drive are kept from one run to the next."""

import argparse
import hashlib
import os
import shutil
import socket
import subprocess
from pathlib import Path

from tools.common import ToolError, run_tool
from tools.fat import MIB, FatImage
from tools.local_network import LocalNetwork
from tools.qemu import QEMU, Board

BUILT = Path("build/firmware")
KEPT = Path("build/machine")

_DISK_SIZE = 256 * MIB
_LOOPBACK = "127.0.0.1"
_FIRST_VNC_PORT = 5900


def _take_over_new_build(board: Board) -> None:
    """A new build replaces the flash. Otherwise the flash stays, with any update that the machine has installed."""
    usb_files = sorted(path for path in (BUILT / "usb").rglob("*") if path.is_file())
    digest = hashlib.sha256(b"".join(path.read_bytes() for path in [BUILT / "CODE.fd", *usb_files])).hexdigest()
    stamp = KEPT / "build.sha256"
    if stamp.exists() and stamp.read_text() == digest:
        return
    shutil.copyfile(BUILT / "CODE.fd", board.code)
    for path in usb_files:
        FatImage(board.usb_drive).write(str(path.relative_to(BUILT / "usb")), path)
    stamp.write_text(digest)


def prepare_board(fresh: bool, own_disk: Path | None, usb_files: list[Path] = ()) -> Board:
    if not (BUILT / "CODE.fd").exists():
        raise ToolError(BUILT / "CODE.fd", "there is no firmware yet; run ./dev build")
    if own_disk and not own_disk.exists():
        raise ToolError(own_disk, "there is no such disk image")
    if fresh:
        shutil.rmtree(KEPT, ignore_errors=True)
    KEPT.mkdir(parents=True, exist_ok=True)

    disk = own_disk or KEPT / "disk.img"
    board = Board(KEPT / "CODE.fd", KEPT / "VARS.fd", KEPT / "trace.log", KEPT / "serial.log", KEPT / "usb.img", [disk])
    if not board.variables.exists():
        shutil.copyfile(BUILT / "VARS.fd", board.variables)
    if not board.usb_drive.exists():
        FatImage.create(board.usb_drive)
    if not disk.exists():
        FatImage.create(disk, "DISK", _DISK_SIZE)
    board.trace.unlink(missing_ok=True)
    _take_over_new_build(board)
    for path in usb_files:
        if not path.is_file():
            raise ToolError(path, "there is no such file")
        FatImage(board.usb_drive).write(path.name, path)
    return board


def _serve(site: Path) -> str:
    """Starts servers that last as long as this process, and returns the backend that reaches them."""
    if not site.is_dir():
        raise ToolError(site, "there is no such folder; tools.update_site makes one")
    network = LocalNetwork(KEPT)
    network.start_name_server()
    network.start_web_server(site)
    return f"tap,fd={network.cable}"


def _can_open_window() -> bool:
    if not (os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")):
        return False
    return "gtk" in subprocess.run([QEMU, "-display", "help"], capture_output=True, text=True).stdout.split()


def _free_vnc_port() -> int:
    port = _FIRST_VNC_PORT
    while True:
        with socket.socket() as probe:
            if probe.connect_ex((_LOOPBACK, port)):
                return port
        port += 1


def _display_options() -> list[str]:
    if _can_open_window():
        return ["-display", "gtk,show-menubar=off"]  # the menu bar would take F10
    port = _free_vnc_port()
    print(f"The screen is at vnc://{_LOOPBACK}:{port}")
    return ["-display", "none", "-vnc", f"{_LOOPBACK}:{port - _FIRST_VNC_PORT}"]


def main() -> None:
    parser = argparse.ArgumentParser(prog="./dev run", description=__doc__)
    parser.add_argument("--fresh", action="store_true", help="start with a new flash, NVRAM, disk and USB drive")
    parser.add_argument("--disk", type=Path, metavar="IMAGE", help="attach this raw or .qcow2 image as the disk")
    parser.add_argument("--network", metavar="BACKEND", help="a QEMU -netdev backend in place of the closed one")
    parser.add_argument("--serve", type=Path, metavar="SITE", help="plug into a network with this update site on it")
    parser.add_argument("--usb", type=Path, metavar="FILE", action="append", default=[],
                        help="copy a file to the root of the USB drive first, a capsule say; the flash stays as it is")
    options = parser.parse_args()

    callers_folder = os.environ.get("VORLAN_CALLER_DIR", "")  # ./dev has changed to the repository's root
    usb_files = [Path(callers_folder, path) for path in options.usb]
    board = prepare_board(options.fresh, options.disk and Path(callers_folder, options.disk), usb_files)
    board.network = options.network or board.network
    if options.serve:
        board.network = _serve(Path(callers_folder, options.serve))
    command = [*board.command(), "-name", "Vorlan Setup", *_display_options()]
    print(f"Press DEL at the logo for setup. The trace is in {board.trace}; Ctrl+C here switches off.", flush=True)
    os.execvp(QEMU, command)


if __name__ == "__main__":
    run_tool(main)
