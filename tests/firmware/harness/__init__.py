"""Drives the firmware in QEMU. Tests get a Machine from the `machine` fixture of conftest.py."""

from harness.build import BUILD, ROOT, efi
from harness.machine import Machine
from harness.nvram import BS, GLOBAL_GUID, NV, RT, Nvram

__all__ = ["BS", "BUILD", "GLOBAL_GUID", "Machine", "NV", "Nvram", "ROOT", "RT", "efi"]
