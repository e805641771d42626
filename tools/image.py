"""Packs our drivers, applications and data files into the platform's flash image.

The manifest, which cmake/image.cmake writes, names the platform's image, what to take out of it and what to add.
"""

import argparse
import json
import shutil
from dataclasses import dataclass, field
from pathlib import Path

from tools import volume
from tools.common import ToolError, guid_bytes, guid_text, run_tool
from tools.volume import File, FileType, Section, SectionType, Volume, VolumeError

# The dispatcher starts the drivers that are ready in the order of their files.
START_ORDER = ("first", "normal", "late", "last")

# The compressed volume is unpacked whole before the first driver starts. What need not be there goes into a volume of
# its own beside it: data files, and drivers whose code is better unpacked as they are loaded. The board's boot phase
# finds it by this name and hands it to the dispatcher.
UNPACKED_ON_DEMAND_GUID = "6F3B2C1D-8E4A-4B57-9C60-D1E2F3A4B5C6"
_ON_DEMAND_BLOCK = 4096
_ALIGNMENT_BITS = 0x001F0000  # the volume lies inside a file, whose data is aligned to 8 bytes only
# The platform's reset code takes a volume header at the start of a flash page above the compressed volume for its
# boot volume, and the machine hangs before any driver runs. A pad file keeps the one beside it off a page's start.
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
        code = [section for section in sections if section.type == SectionType.PE32]
        if self.compressed and code:
            sections = [section for section in sections if section.type != SectionType.PE32]
        elif self.compressed:
            sections = [volume.compress(sections)]
        if self.needs:
            sections.insert(0, volume.depex_section(self.needs))
        sections.append(volume.name_section(self.name))
        if self.compressed and code:
            # The code comes last, so that reading any other section of the file does not unpack it.
            sections.append(volume.standard_compression_section(code))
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


def _beside_the_container(added: list[tuple[FileSource, File]]) -> set[str]:
    """The data files, which the boot then reads as they stand or unpacks when it first reads them, and the compressed
    drivers with those that start after one. The dispatcher finds that volume once the boot phase has started, and
    takes its drivers after those of the container, which keeps their order."""
    beside, after_one = set(), False
    for source, _ in added:
        is_driver = FileType[source.type] == FileType.DRIVER
        if FileType[source.type] == FileType.DATA or source.compressed or (after_one and is_driver):
            beside.add(source.name)
        after_one = after_one or (source.compressed and is_driver)
    return beside


def _on_demand_volume(files: list[File], attributes: int) -> File:
    data = Volume.create(files, _ON_DEMAND_BLOCK, attributes & ~_ALIGNMENT_BITS).encode()
    return File(guid_bytes(UNPACKED_ON_DEMAND_GUID), FileType.RAW, data)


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
        beside = _beside_the_container(added)
        on_demand = [file for source, file in added if source.name in beside]
        drivers.files = kept + [file for source, file in added if source.name not in beside]
        sections[-1].body = drivers.encode()
        container.body = volume.compress(sections, preset).encode()
        if on_demand:
            if flash.next_file_data() % _FLASH_PAGE == 0:
                flash.files.append(File(_PAD_NAME, FileType.PAD, b""))
            flash.files.append(_on_demand_volume(on_demand, drivers.attributes))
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
