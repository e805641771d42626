"""The image packer. That the firmware starts what it packs is shown by every QEMU test."""

import random
from pathlib import Path

import pytest

from tools import image, volume
from tools.common import ToolError, guid_bytes
from tools.image import FileSource, Manifest, SectionSource
from tools.volume import FileType, Volume

PLATFORM = Path("/usr/share/OVMF/OVMF_CODE_4M.fd")
GUID = "11111111-2222-3333-4444-555555555555"
OTHER_GUID = "66666666-2222-3333-4444-555555555555"
QUICK = 0


def data_file(folder: Path, content: bytes, name: str = "Data", guid: str = GUID, **options) -> FileSource:
    (folder / name).write_bytes(content)
    return FileSource(name, guid, "DATA", [SectionSource("RAW", str(folder / name))], **options)


def test_files_are_added_in_order_and_the_rest_of_the_flash_is_kept(tmp_path):
    files = [
        data_file(tmp_path, b"odd", "Late", start="late", compressed=True),
        data_file(tmp_path, b"x", "Early", OTHER_GUID),
        data_file(tmp_path, b"y", "Last", "77777777-2222-3333-4444-555555555555", start="last"),
    ]
    packed = image.pack(Manifest(str(PLATFORM), files, remove=["UiApp"]), QUICK)

    flash = Volume.parse(packed)
    assert packed[flash.size :] == PLATFORM.read_bytes()[flash.size :]
    container = next(file for file in flash.files if file.type == FileType.VOLUME)
    drivers = Volume.parse(volume.decompress(container.sections[0])[-1].body).files
    names = [file.name for file in drivers]
    assert names[-2:] == ["Early", "Last"] and "UiApp" not in names and "DxeCore" in names

    # What is unpacked on its first read is not unpacked with the rest, but lies beside it, 8-byte aligned.
    beside = next(file for file in flash.files if file.guid == guid_bytes(image.UNPACKED_ON_DEMAND_GUID))
    assert beside.type == FileType.RAW and packed.index(beside.body) % 8 == 0
    (late,) = Volume.parse(beside.body).files
    assert late.guid == guid_bytes(GUID) and volume.decompress(late.sections[0])[0].body == b"odd"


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
        # Data that does not compress moves the end of the compressed volume by about its own size.
        files = [data_file(tmp_path, noise[:size]), late]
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
