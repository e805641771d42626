"""The standard compression, read back by a decoder written from the format, as the firmware's core reads it."""

import functools
import random
import struct
from pathlib import Path

import pytest

from tools import compression as c


class Bits:
    def __init__(self, data: bytes):
        self.value, self.left = int.from_bytes(data, "big"), len(data) * 8

    def peek(self, count: int) -> int:
        """The next bits, with zeros past the end, as the firmware's bit buffer fills."""
        if count <= self.left:
            return self.value >> (self.left - count) & ((1 << count) - 1)
        return (self.value & ((1 << self.left) - 1)) << (count - self.left)

    def take(self, count: int) -> int:
        value = self.peek(count)
        self.left -= count
        assert self.left >= -32, "read far past the end"
        self.value &= (1 << max(self.left, 0)) - 1
        return value


@functools.cache
def symbols_by_code(lengths: tuple[int, ...]) -> dict[tuple[int, int], int]:
    codes = c.canonical_codes(list(lengths))
    return {(length, int(code, 2)): symbol for symbol, (length, code) in enumerate(zip(lengths, codes)) if length}


def read_symbol(bits: Bits, lengths: list[int], single: int | None) -> int:
    if single is not None:
        return single
    codes = symbols_by_code(tuple(lengths))
    for length in range(1, c.LONGEST_CODE + 1):
        if (symbol := codes.get((length, bits.peek(length)))) is not None:
            bits.take(length)
            return symbol
    raise AssertionError("no code matches")


def assert_complete(lengths: list[int]) -> None:
    """The firmware refuses a code whose lengths do not fill the code space exactly."""
    assert sum(1 << (c.LONGEST_CODE - length) for length in lengths if length) == 1 << c.LONGEST_CODE


def read_small_code(bits: Bits, size: int, count_bits: int, zeros_after: int) -> tuple[list[int], int | None]:
    count = bits.take(count_bits)
    if count == 0:
        return [0] * size, bits.take(count_bits)
    assert count <= size
    lengths = []
    while len(lengths) < count:
        length = bits.take(3)
        if length == 7:
            while bits.take(1):
                length += 1
        lengths.append(length)
        if len(lengths) == zeros_after:
            lengths += [0] * bits.take(2)
    assert len(lengths) <= size
    lengths += [0] * (size - len(lengths))
    assert_complete(lengths)
    return lengths, None


def read_symbol_code(bits: Bits, length_code: tuple[list[int], int | None]) -> tuple[list[int], int | None]:
    count = bits.take(c.SYMBOLS_BITS)
    if count == 0:
        return [0] * c.SYMBOLS, bits.take(c.SYMBOLS_BITS)
    lengths = []
    while len(lengths) < count:
        symbol = read_symbol(bits, *length_code)
        if symbol == c.ONE_ZERO:
            lengths.append(0)
        elif symbol == c.SHORT_ZEROS:
            lengths += [0] * (bits.take(c.SHORT_ZEROS_BITS) + 3)
        elif symbol == c.LONG_ZEROS:
            lengths += [0] * (bits.take(c.LONG_ZEROS_BITS) + 20)
        else:
            lengths.append(symbol - 2)
    assert len(lengths) == count
    lengths += [0] * (c.SYMBOLS - len(lengths))
    assert_complete(lengths)
    return lengths, None


def decompress(packed: bytes) -> bytes:
    size, unpacked_size = struct.unpack_from("<II", packed)
    assert size == len(packed) - 8
    bits, out, left = Bits(packed[8:]), bytearray(), 0
    while len(out) < unpacked_size:
        if left == 0:
            left = bits.take(16)
            length_code = read_small_code(bits, c.LENGTH_CODES, c.LENGTH_BITS, c.ZEROS_AFTER)
            symbol_code = read_symbol_code(bits, length_code)
            distance_code = read_small_code(bits, c.DISTANCE_CODES, c.DISTANCE_BITS, 0)
            assert left > 0
        left -= 1
        symbol = read_symbol(bits, *symbol_code)
        if symbol < c.LITERALS:
            out.append(symbol)
            continue
        code = read_symbol(bits, *distance_code)
        distance = 1 + (code if code < 2 else (1 << (code - 1)) + bits.take(code - 1))
        assert distance <= len(out)
        for _ in range(symbol - c.LITERALS + c.MIN_MATCH):
            out.append(out[-distance])
    assert left == 0 and len(out) == unpacked_size, "the blocks must end with the data"
    return bytes(out)


def fibonacci_text(count: int) -> bytes:
    """Byte k appears as often as the k-th Fibonacci number, which would give codes longer than 16 bits."""
    counts, text = [1, 1], bytearray()
    while len(counts) < count:
        counts.append(counts[-1] + counts[-2])
    for symbol, times in enumerate(counts):
        text += bytes([symbol]) * times
    shuffled = list(text)
    random.Random(3).shuffle(shuffled)
    return bytes(shuffled)


CODE = (Path(__file__).parent.parent.parent / "tools" / "compression.py").read_bytes()


@pytest.mark.parametrize(
    "data",
    [
        pytest.param(b"", id="empty"),
        pytest.param(b"A", id="one byte"),
        pytest.param(b"\0" * 5000, id="one byte repeated: a single literal, then matches"),
        pytest.param(b"ab" * 2000, id="two literals, matches that overlap themselves"),
        pytest.param(random.Random(1).randbytes(3000), id="no match: no distances in the block"),
        pytest.param(random.Random(2).randbytes(70_000), id="more symbols than one block holds"),
        pytest.param(fibonacci_text(24), id="codes limited to 16 bits"),
        pytest.param(CODE * 3 + random.Random(4).randbytes(9000) + CODE, id="text, and repeats beyond the window"),
    ],
)
def test_what_is_packed_unpacks_to_the_same_bytes(data):
    assert decompress(c.compress(data)) == data


@pytest.mark.parametrize("distance, found", [(c.WINDOW, True), (c.WINDOW + 1, False)])
def test_a_repeat_is_found_as_far_back_as_the_window_reaches(distance, found):
    data = random.Random(5).randbytes(distance) * 2
    packed = c.compress(data)
    assert decompress(packed) == data and (len(packed) < distance * 1.2) == found


def test_code_packs_to_half():
    assert len(c.compress(CODE)) < len(CODE) / 2


def test_codes_are_given_shortest_first_and_then_in_the_order_of_the_symbols():
    assert c.canonical_codes([2, 1, 3, 0, 3]) == ["10", "0", "110", "", "111"]
