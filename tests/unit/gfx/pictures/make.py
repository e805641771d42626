"""Writes the small JPEG files of the decoder tests with another encoder, and that encoder's decoding of each.

Run it again only to change a file: the tests keep what it wrote. Each NAME.jpg has NAME.ppm beside it, the reference
decoder's pixels with chroma samples repeated, as ours are.
"""

import subprocess
import sys
from pathlib import Path

SIDE = 32


def ppm(width: int, height: int, colour) -> bytes:
    pixels = bytes(channel for y in range(height) for x in range(width) for channel in colour(x, y))
    return b"P6 %d %d 255\n" % (width, height) + pixels


def gradient(x: int, y: int):
    return (8 * x, 8 * y, 255 - 4 * (x + y))


def framed(x: int, y: int):
    """A ramp with a saturated square on it, whose edges ring and overshoot."""
    if 10 <= x < 26 and 6 <= y < 18:
        return (230, 20, 40)
    return (6 * x, 255 - 10 * y, 128)


def piped(data: bytes, command: str) -> bytes:
    return subprocess.run(command.split(), input=data, capture_output=True, check=True).stdout


def segments(jpeg: bytes):
    """Offset of each marker's code and of its payload, up to the start of the scan."""
    position = 2
    while True:
        marker = jpeg[position + 1]
        length = int.from_bytes(jpeg[position + 2 : position + 4], "big")
        yield marker, position + 4, length - 2
        if marker == 0xDA:
            return
        position += 2 + length


def with_huffman_slots_swapped(jpeg: bytes) -> bytes:
    """Luma takes the Huffman tables of slot 1 and chroma those of slot 0: the same picture, coded the same."""
    data = bytearray(jpeg)
    for marker, payload, size in list(segments(jpeg)):
        if marker == 0xC4:
            at = payload
            while at < payload + size:
                data[at] ^= 0x01
                at += 17 + sum(data[at + 1 : at + 17])
        elif marker == 0xDA:
            for component in range(data[payload]):
                data[payload + 2 + 2 * component] ^= 0x11
    return bytes(data)


def samples() -> dict[str, bytes]:
    flat = lambda colour: ppm(16, 16, lambda x, y: colour)
    tables = piped(ppm(SIDE, SIDE, gradient), "cjpeg -quality 90 -sample 1x1 -qslots 0,1,0")
    # Luma takes the second quantisation table; the size is no multiple of a unit.
    subsampled = piped(ppm(40, 24, framed), "cjpeg -quality 85 -sample 2x2 -qslots 1,0,0")
    return {
        "tables.jpg": with_huffman_slots_swapped(tables),
        "tables_420.jpg": with_huffman_slots_swapped(subsampled),
        "white.jpg": piped(flat((255, 255, 255)), "cjpeg -sample 1x1"),
        "blue.jpg": piped(flat((0, 0, 255)), "cjpeg -sample 1x1"),
    }


if __name__ == "__main__":
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
    for name, file in samples().items():
        (folder / name).write_bytes(file)
        (folder / name.replace(".jpg", ".ppm")).write_bytes(piped(file, "djpeg -nosmooth -pnm"))
