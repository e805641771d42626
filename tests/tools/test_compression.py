"""The drivers' packed format, read back by a decoder written from the format, as the board's boot phase reads it."""

import random
import struct
from pathlib import Path

import pytest

from tools import compression as c


def more(data: bytes, at: int, count: int) -> tuple[int, int]:
    if count < c.EXTENDED:
        return count, at
    while True:
        count += data[at]
        at += 1
        if data[at - 1] != 255:
            return count, at


def decompress(packed: bytes) -> bytes:
    (size,), at, out = struct.unpack_from("<I", packed), 4, bytearray()
    while True:
        head = packed[at]
        literals, at = more(packed, at + 1, head >> 4)
        out += packed[at : at + literals]
        at += literals
        if len(out) == size:
            assert at == len(packed), "the data ends with the runs"
            return bytes(out)
        (distance,) = struct.unpack_from("<H", packed, at)
        length, at = more(packed, at + 2, head & 0xF)
        assert 0 < distance <= len(out) and len(out) + length + c.MIN_MATCH <= size
        for _ in range(length + c.MIN_MATCH):
            out.append(out[-distance])


CODE = (Path(__file__).parent.parent.parent / "tools" / "compression.py").read_bytes()


@pytest.mark.parametrize(
    "data",
    [
        pytest.param(b"", id="empty"),
        pytest.param(b"ABC", id="shorter than a match"),
        pytest.param(b"\0" * 5000, id="one byte repeated: a match that overlaps itself, lengths of several bytes"),
        pytest.param(b"abcd" * 2, id="ends with a match"),
        pytest.param(random.Random(1).randbytes(3000), id="no match: literals of several bytes"),
        pytest.param(CODE * 3 + random.Random(4).randbytes(70_000) + CODE, id="text, and repeats beyond the window"),
    ],
)
def test_what_is_packed_unpacks_to_the_same_bytes(data):
    assert decompress(c.compress(data)) == data


@pytest.mark.parametrize("distance, found", [(c.WINDOW, True), (c.WINDOW + 1, False)])
def test_a_repeat_is_found_as_far_back_as_the_window_reaches(distance, found):
    data = random.Random(5).randbytes(distance) * 2
    packed = c.compress(data)
    assert decompress(packed) == data and (len(packed) < distance * 1.2) == found

