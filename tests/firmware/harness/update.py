"""Capsules for the tests, and starting the machine in the boot modes of an update."""

import fcntl
import struct

from harness import build
from harness.machine import Machine
from tools import capsule, image

SIGNING_KEY = build.BUILD / "keys/development.pem"
TEST_GUID = "7E57B007-0000-4000-8000-000000000008"
FLASH_UPDATE_MODE, RECOVERY_MODE = 0x12, 0x20
_CAPSULE_ADDRESS = 0x1000_0000  # far from where the firmware allocates


def signed_capsule(version: str = "0411", date: str = "11/05/2018") -> bytes:
    """The built firmware under another version. It is packed once for each build."""
    path = build.BUILD / f"firmware/test-{version}-{date.replace('/', '')}.cap"
    with path.open("ab") as file:
        fcntl.flock(file, fcntl.LOCK_EX)
        if not path.stat().st_size or path.stat().st_mtime < build.CODE.stat().st_mtime:
            path.write_bytes(capsule.build(image.Manifest.read(build.MANIFEST), SIGNING_KEY, version=version, date=date))
        return path.read_bytes()


def set_boot_mode(machine: Machine, mode: int, capsule_in_memory: bytes = b"") -> None:
    """For the next start only."""
    if not any(file.name == "boot_mode" for file in machine.manifest.files):
        machine.add_driver("boot_mode", start="first")
    machine.nvram.set("TestBootMode", struct.pack("<QQQ", mode, _CAPSULE_ADDRESS, len(capsule_in_memory)), TEST_GUID)
    if capsule_in_memory:
        (machine.folder / "memory.cap").write_bytes(capsule_in_memory)
        machine.qemu_options += ["-device", f"loader,file={machine.folder}/memory.cap,addr={_CAPSULE_ADDRESS},force-raw=on"]
