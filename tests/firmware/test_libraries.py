"""Debian's static libraries, which were built for Linux, at work in the firmware."""

import io
import lzma
import random
import zlib

from PIL import Image

from harness import BUILD
from tools import image

INPUTS_GUID = "0B5E9D27-64A1-4C83-8F7A-D2963E41B0C5"


def test_libraries_give_correct_results_under_a_running_timer(machine):
    dice = random.Random(1)
    words = [dice.randbytes(dice.randint(2, 9)) for _ in range(500)]
    data = b"".join(dice.choices(words, k=80_000))
    picture = Image.frombytes("RGB", (320, 240), data)
    png = io.BytesIO()
    picture.save(png, "PNG")
    png = png.getvalue()
    font = (BUILD / "generated/resources/fonts/text.ttf").read_bytes()
    # FreeType's validator leaves a broken character map by longjmp, as libpng leaves a broken stream.
    segment_count = int.from_bytes(font[font.index(b"cmap") + 8 :][:4], "big") + 26
    inputs = [
        png,
        png[:5000] + bytes(100) + png[5100:],
        zlib.compress(data),
        lzma.compress(data),
        font[:segment_count] + b"\xff\xfe" + font[segment_count + 2 :],
    ]
    sections = []
    for number, content in enumerate(inputs):
        path = machine.folder / f"input{number}"
        path.write_bytes(content)
        sections.append(image.SectionSource("RAW", str(path)))
    # The flash has room for the inputs only compressed, and without the setup driver's own heading font and picture.
    machine.manifest.files.append(image.FileSource("Inputs", INPUTS_GUID, "DATA", sections, compressed=True))
    machine.remove_file("VorlanSetup")
    machine.remove_file("HeadingFont")
    machine.remove_file("PostUhdHint")
    machine.add_driver("library_soak")
    machine.start()

    def checksum(library: str) -> int:
        """0 stands for a sound input that failed, or a corrupt one that did not."""
        report = machine.wait_for_trace(rf"^soak: {library} gave (\w+) .* (\d+) differing")
        assert report[2] == "0", report[0]
        return int(report[1], 16)

    assert checksum("libpng") == zlib.crc32(picture.convert("RGBA").tobytes("raw", "BGRA"))
    assert checksum("zlib") == zlib.crc32(data)
    assert checksum("liblzma") == zlib.crc32(data)
    text_checksum = checksum("FreeType")
    page = machine.screenshot("text").crop((0, 0, 1024, 128))
    assert text_checksum == zlib.crc32(page.convert("RGBA").tobytes("raw", "BGRA"))
    assert len(page.getcolors()) > 200, "the text is anti-aliased"
    assert page.getbbox()[2] > 700
