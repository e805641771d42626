"""The image packer. That the firmware starts what it packs is shown by every QEMU test."""

import random
from pathlib import Path

import pytest

from tests.tools.test_compression import decompress as unpack_runs
from tools import image, volume
from tools.common import ToolError, guid_bytes
from tools.image import FileSource, Manifest, SectionSource
from tools.volume import File, FileType, SectionType, Volume

PLATFORM = Path("/usr/share/OVMF/OVMF_CODE_4M.fd")
GUID = "11111111-2222-3333-4444-555555555555"
OTHER_GUID = "66666666-2222-3333-4444-555555555555"
QUICK = 0


def data_file(folder: Path, content: bytes, name: str = "Data", guid: str = GUID, **options) -> FileSource:
    (folder / name).write_bytes(content)
    return FileSource(name, guid, "DATA", [SectionSource("RAW", str(folder / name))], **options)


def driver_file(folder: Path, name: str, guid: str, start: str = "normal", **options) -> FileSource:
    """Its code, and a raw section."""
    (folder / "code").write_bytes(random.Random(6).randbytes(500) * 4)
    (folder / "extra").write_bytes(b"extra")
    sources = [SectionSource("PE32", str(folder / "code")), SectionSource("RAW", str(folder / "extra"))]
    return FileSource(name, guid, "DRIVER", sources, start, **options)


def beside(flash: Volume, guid: str) -> list[File]:
    (file,) = [file for file in flash.files if file.guid == guid_bytes(guid)]
    assert file.type == FileType.RAW
    return Volume.parse(unpack_runs(file.body) if guid == image.PACKED_DRIVERS_GUID else file.body).files


def packed_volumes(files: list[FileSource], **options) -> tuple[bytes, list[str], Volume]:
    """The image, the names of the files in the container's drivers volume, and the flash's volume."""
    packed = image.pack(Manifest(str(PLATFORM), files, **options), QUICK)
    flash = Volume.parse(packed)
    container = next(file for file in flash.files if file.type == FileType.VOLUME)
    drivers = Volume.parse(volume.decompress(container.sections[0])[-1].body).files
    for file in flash.files:
        assert packed.index(file.body) % 8 == 0
    return packed, [file.name for file in drivers], flash


def test_files_are_added_in_order_and_the_rest_of_the_flash_is_kept(tmp_path):
    files = [
        data_file(tmp_path, b"odd", "Late", start="late", compressed=True),
        driver_file(tmp_path, "Early", OTHER_GUID),
        driver_file(tmp_path, "Last", "77777777-2222-3333-4444-555555555555", start="last"),
        data_file(tmp_path, b"plain", "Plain", "88888888-2222-3333-4444-555555555555"),
    ]
    packed, names, flash = packed_volumes(files, remove=["UiApp"])
    assert packed[flash.size :] == PLATFORM.read_bytes()[flash.size :]
    assert names[-2:] == ["Early", "Last"] and "UiApp" not in names and "DxeCore" in names

    # The data files lie beside the container, which is unpacked whole at every boot: as they stand, or compressed on
    # their own to be unpacked on their first read.
    plain, late = beside(flash, image.UNPACKED_ON_DEMAND_GUID)
    assert plain.sections[0].body == b"plain" and volume.decompress(late.sections[0])[0].body == b"odd"


def test_a_compressed_driver_and_those_that_start_after_it_are_packed_beside_the_container(tmp_path):
    files = [
        driver_file(tmp_path, "Last", "77777777-2222-3333-4444-555555555555", "last"),
        driver_file(tmp_path, "Setup", GUID, "late", compressed=True),
        driver_file(tmp_path, "Early", OTHER_GUID),
    ]
    _, names, flash = packed_volumes(files)
    assert names[-1] == "Early" and "Setup" not in names
    setup, last = beside(flash, image.PACKED_DRIVERS_GUID)
    assert (setup.name, last.name) == ("Setup", "Last")
    assert setup.sections[0] == volume.Section(SectionType.PE32, (tmp_path / "code").read_bytes())


@pytest.mark.parametrize(
    "change, error",
    [
        (lambda folder: {"files": [data_file(folder, random.Random(1).randbytes(2 << 20))]}, "do not fit"),
        (
            lambda folder: {"files": [data_file(folder, b"a", "A"), data_file(folder, b"b", "B")]},
            "B and A have the same GUID",
        ),
        (lambda folder: {"remove": ["NoSuchDriver"]}, "no file called NoSuchDriver"),
        (lambda folder: {"base": __file__}, "not a firmware volume"),
    ],
)
def test_an_image_that_cannot_work_fails_the_build(tmp_path, change, error):
    with pytest.raises(ToolError, match=error):
        image.pack(Manifest(**{"base": str(PLATFORM), "files": [], **change(tmp_path)}), QUICK)


def test_the_volume_beside_the_compressed_one_never_starts_a_flash_page(tmp_path):
    """The platform would take it for its boot volume and hang before any driver ran."""
    late = data_file(tmp_path, b"late", "Late", OTHER_GUID, start="late", compressed=True)
    noise, size = random.Random(2).randbytes(16384), 8192
    for _ in range(12):
        # Code that does not compress moves the end of the compressed volume by about its own size.
        (tmp_path / "noise").write_bytes(noise[:size])
        files = [FileSource("Noise", GUID, "DRIVER", [SectionSource("PE32", str(tmp_path / "noise"))]), late]
        packed = image.pack(Manifest(str(PLATFORM), files), QUICK)
        flash = Volume.parse(packed)
        container = next(index for index, file in enumerate(flash.files) if file.type == FileType.VOLUME)
        natural = Volume(flash.header, flash.size, flash.files[: container + 1]).next_file_data()
        if natural % 4096 == 0:
            break
        size -= (natural + 2048) % 4096 - 2048
    else:
        pytest.fail("found no size that would put the volume at the start of a page")
    beside = next(file for file in flash.files if file.guid == guid_bytes(image.UNPACKED_ON_DEMAND_GUID))
    assert packed.index(beside.body) % 4096 != 0
    (found,) = Volume.parse(beside.body).files
    assert found.guid == guid_bytes(OTHER_GUID)
