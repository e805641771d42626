"""Packs our drivers, applications and data files into the platform's flash image.

The manifest, which cmake/image.cmake writes, names the platform's image, what to take out of it and what to add.
"""

import argparse
import json
import shutil
from dataclasses import dataclass, field
from pathlib import Path

from tools import compression, volume
from tools.common import ToolError, guid_bytes, guid_text, run_tool
from tools.volume import File, FileType, Section, SectionType, Volume, VolumeError

# The dispatcher starts the drivers that are ready in the order of their files.
START_ORDER = ("first", "normal", "late", "last")

# The compressed volume is unpacked whole with LZMA before the first driver starts. What need not be there lies beside
# it, in raw files of these names that the board's boot phase finds and hands to the dispatcher as it starts: a volume
# of the data files, which are read as they stand or unpacked when first read, and a volume of the compressed drivers
# and those that start after them, packed in a format that the boot phase unpacks much faster (tools/compression.py).
UNPACKED_ON_DEMAND_GUID = "6F3B2C1D-8E4A-4B57-9C60-D1E2F3A4B5C6"
PACKED_DRIVERS_GUID = "2C7E4B19-5D3A-4F86-8B21-E09A6C5D7F34"
_BESIDE_BLOCK = 4096
_ALIGNMENT_BITS = 0x001F0000  # the volume lies inside a file, whose data is aligned to 8 bytes only
# The platform's reset code takes a volume header at the start of a flash page above the compressed volume for its
# boot volume, and the machine hangs before any driver runs. A pad file keeps the files beside it off a page's start.
_FLASH_PAGE = 4096
_PAD_NAME = b"\xff" * 16


@dataclass
class SectionSource:
    type: str  # a SectionType's name
    path: str
    subtype: str = ""

    def read(self) -> Section:
        prefix = guid_bytes(self.subtype) if self.subtype else b""
        return Section(SectionType[self.type], prefix + Path(self.path).read_bytes())


@dataclass
class FileSource:
    name: str
    guid: str
    type: str  # a FileType's name
    sections: list[SectionSource]
    start: str = "normal"
    needs: list[str] = field(default_factory=list)
    compressed: bool = False

    def build(self) -> File:
        sections = [source.read() for source in self.sections]
        if self.compressed and FileType[self.type] != FileType.DRIVER:
            sections = [volume.compress(sections)]
        if self.needs:
            sections.insert(0, volume.depex_section(self.needs))
        sections.append(volume.name_section(self.name))
        return File(guid_bytes(self.guid), FileType[self.type], volume.join_sections(sections))


@dataclass
class Manifest:
    base: str  # the platform's image
    files: list[FileSource]
    remove: list[str] = field(default_factory=list)  # names of the platform's files
    rename: dict[str, str] = field(default_factory=dict)  # name of a platform's file -> its new GUID

    @staticmethod
    def read(path: Path) -> "Manifest":
        try:
            manifest = Manifest(**json.loads(path.read_text()))
            manifest.files = [FileSource(**file) for file in manifest.files]
            for file in manifest.files:
                file.sections = [SectionSource(**section) for section in file.sections]
        except (ValueError, TypeError) as error:
            raise ToolError(path, f"not an image manifest: {error}") from None
        return manifest

    def file(self, name: str) -> FileSource:
        return next(file for file in self.files if file.name == name)


def _edited_files(files: list[File], manifest: Manifest) -> list[File]:
    named = {file.name: file for file in files}
    for name in (*manifest.remove, *manifest.rename):
        if name not in named:
            raise VolumeError(f"the platform's image has no file called {name}")
    for name, guid in manifest.rename.items():
        named[name].guid = guid_bytes(guid)
    return [file for file in files if file.name not in manifest.remove]


def _in_start_order(manifest: Manifest) -> list[FileSource]:
    return sorted(manifest.files, key=lambda source: START_ORDER.index(source.start))


def _added_files(manifest: Manifest, present: list[File]) -> list[File]:
    files = []
    for source in _in_start_order(manifest):
        try:
            added = source.build()
        except ValueError:
            raise VolumeError(f"{source.name} has a malformed GUID") from None
        if twin := next((file for file in [*present, *files] if file.guid == added.guid), None):
            raise VolumeError(f"{source.name} and {twin.name} have the same GUID, {guid_text(added.guid)}")
        files.append(added)
    return files


def _by_volume(added: list[tuple[FileSource, File]]) -> tuple[list[File], list[File], list[File]]:
    """The files for the container, the data files, and the packed drivers. The dispatcher takes the packed drivers
    after those of the container, so the drivers that start after a compressed one are packed too, to keep the order."""
    container, data, packed, after_one = [], [], [], False
    for source, file in added:
        is_driver = FileType[source.type] == FileType.DRIVER
        after_one = after_one or (source.compressed and is_driver)
        if is_driver and after_one:
            packed.append(file)
        elif FileType[source.type] == FileType.DATA or source.compressed:
            data.append(file)
        else:
            container.append(file)
    return container, data, packed


def _volume_file(guid: str, files: list[File], attributes: int, packed: bool = False) -> File:
    data = Volume.create(files, _BESIDE_BLOCK, attributes & ~_ALIGNMENT_BITS).encode()
    return File(guid_bytes(guid), FileType.RAW, compression.compress(data) if packed else data)


def _append_off_page_start(flash: Volume, file: File) -> None:
    if flash.next_file_data() % _FLASH_PAGE == 0:
        flash.files.append(File(_PAD_NAME, FileType.PAD, b""))
    flash.files.append(file)


def pack(manifest: Manifest, preset: int = 6) -> bytes:
    """The whole code flash. Its first volume holds one compressed file, which ends with the drivers' volume."""
    base = Path(manifest.base).read_bytes()
    try:
        flash = Volume.parse(base)
        container = next((file for file in flash.files if file.type == FileType.VOLUME), None)
        if container is None:
            raise VolumeError("found no compressed volume")
        sections = volume.decompress(container.sections[0])
        drivers = Volume.parse(sections[-1].body)
        kept = _edited_files(drivers.files, manifest)
        added = list(zip(_in_start_order(manifest), _added_files(manifest, kept)))
        ours, data, packed = _by_volume(added)
        drivers.files = kept + ours
        sections[-1].body = drivers.encode()
        container.body = volume.compress(sections, preset).encode()
        if data:
            _append_off_page_start(flash, _volume_file(UNPACKED_ON_DEMAND_GUID, data, drivers.attributes))
        if packed:
            _append_off_page_start(flash, _volume_file(PACKED_DRIVERS_GUID, packed, drivers.attributes, packed=True))
        return flash.encode() + base[flash.size :]
    except VolumeError as error:
        raise ToolError(manifest.base, f"cannot pack the image: {error}") from None


def unpack_to(folder: Path, manifest: Manifest) -> None:
    """Writes our files' data as FILE-GUID/NUMBER.TYPE, for tests that serve a volume without the firmware."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for file in manifest.files:
        for number, source in enumerate(file.sections):
            if SectionType[source.type] != SectionType.PE32:
                section = source.read()
                path = folder / file.guid.upper() / f"{number:02}.{section.type:02X}"
                path.parent.mkdir(exist_ok=True)
                path.write_bytes(section.body)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("manifest", type=Path)
    parser.add_argument("--output", type=Path, help="the flash image to write")
    parser.add_argument("--unpacked", type=Path, help="the folder to write the data sections to")
    parser.add_argument(
        "--replace", nargs=2, action="append", default=[], metavar=("OLD", "NEW"), help="pack the file NEW for OLD"
    )
    options = parser.parse_args()

    manifest = Manifest.read(options.manifest)
    for old, new in options.replace:
        sources = [source for file in manifest.files for source in file.sections if source.path == old]
        if not sources:
            raise ToolError(options.manifest, f"{old} is not part of the image")
        for source in sources:
            source.path = new
    if options.unpacked:
        unpack_to(options.unpacked, manifest)
    if options.output:
        options.output.write_bytes(pack(manifest))


if __name__ == "__main__":
    run_tool(main)
