"""Builds and signs an update capsule from an image manifest. board/flash/signed_image.h describes the layout."""

import argparse
import copy
import dataclasses
import struct
import tempfile
from pathlib import Path

from tools import image, keys, volume
from tools.common import align, guid_bytes, run_tool
from tools.identity import Identity
from tools.volume import File, FileType, Section, SectionType, Volume

_CAPSULE_GUID = guid_bytes("4A3CA68B-7723-48FB-803D-578CC1FEC44D")
_CAPSULE_HEADER = struct.Struct("<16sIIIH2x")  # GUID, header size, flags, capsule size, offset of the image
_IMAGE_HEADER = struct.Struct("<8sIII")  # signature, image size, offset and size of the code
_IMAGE_SIGNATURE = b"VORLANFW"
_FLASH_DRIVER_GUID = guid_bytes("97AF1D95-203C-42DE-8D6B-D13EB7E5A55A")
_DRIVER_VOLUME_GUID = guid_bytes("6C0D27E9-B153-4A78-92F4-E83A5D716B0C")
_BLOCK = 4096  # volumes are looked for at these boundaries


def _driver_volume(flash_driver: bytes) -> bytes:
    driver = File(_FLASH_DRIVER_GUID, FileType.DRIVER, Section(SectionType.PE32, flash_driver).encode())
    nested = Section(SectionType.VOLUME, Volume.create([driver], _BLOCK).encode())
    container = File(_DRIVER_VOLUME_GUID, FileType.VOLUME, volume.compression_section([nested]).encode())
    return Volume.create([container], _BLOCK).encode()


def wrap(code: bytes, identity: Identity, flash_driver: bytes, key: Path) -> bytes:
    """The capsule around a code flash's contents."""
    drivers = _driver_volume(flash_driver)
    code_offset = _BLOCK + align(len(drivers), _BLOCK)
    size = code_offset + len(code) + keys.SIGNATURE_SIZE
    head = _IMAGE_HEADER.pack(_IMAGE_SIGNATURE, size, code_offset, len(code)) + identity.encode()
    signed = (head.ljust(_BLOCK, b"\0") + drivers).ljust(code_offset, b"\0") + code
    header_size = _CAPSULE_HEADER.size
    return _CAPSULE_HEADER.pack(_CAPSULE_GUID, header_size, 0, header_size + size, header_size) + signed + keys.sign(key, signed)


def is_capsule(content: bytes) -> bool:
    return content.startswith(_CAPSULE_GUID)


def identity_of(capsule: bytes) -> Identity:
    return Identity.parse(capsule[_CAPSULE_HEADER.size + _IMAGE_HEADER.size :])


def code_of(capsule: bytes) -> bytes:
    *_, offset, size = _IMAGE_HEADER.unpack_from(capsule, _CAPSULE_HEADER.size)
    return capsule[_CAPSULE_HEADER.size + offset :][:size]


def build(manifest: image.Manifest, key: Path, **changes: str) -> bytes:
    """The manifest's firmware as a capsule; `changes` replace fields of its identity."""
    manifest = copy.deepcopy(manifest)
    source = manifest.file("FirmwareIdentity").sections[0]
    identity = dataclasses.replace(Identity.parse(source.read().body), **changes)
    with tempfile.NamedTemporaryFile() as record:
        Path(record.name).write_bytes(identity.encode())
        source.path = record.name
        code = image.pack(manifest)
    return wrap(code, identity, manifest.file("FlashDriver").sections[0].read().body, key)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("manifest", type=Path, help="build/firmware/manifest.json")
    parser.add_argument("output", type=Path)
    parser.add_argument("--key", type=Path, required=True, help="the private key; the build's own is build/keys/development.pem")
    parser.add_argument("--version", help="instead of the build's VORLAN_VERSION")
    parser.add_argument("--date", help="instead of the build's VORLAN_DATE")
    options = parser.parse_args()
    changes = {name: value for name in ("version", "date") if (value := getattr(options, name))}
    options.output.write_bytes(build(image.Manifest.read(options.manifest), options.key, **changes))


if __name__ == "__main__":
    run_tool(main)
