"""The format in which the code flash keeps the drivers that start after the setup driver, which the board's boot phase
unpacks: runs of literal bytes and earlier bytes repeated, byte-aligned and without codes, so that unpacking costs a
few instructions a byte (LZMA costs about 120, the standard compression that the dispatcher unpacks about 50).

Each run starts with a byte: the number of literals in its high four bits and the match length less MIN_MATCH in its
low four, 15 meaning that more follows in bytes of up to 255 each. Then come the literals, and unless the data ends
there, the distance back in two bytes, least significant first, and the rest of the match length. The whole starts
with the unpacked size in four bytes.
"""

import functools
import struct

WINDOW = 0xFFFF
MIN_MATCH, MAX_MATCH = 4, 256
EXTENDED = 15
_CANDIDATES = 8  # earlier places with the same bytes that a match is looked for at, the latest first


def _common_length(data: bytes, here: int, there: int, limit: int) -> int:
    difference = int.from_bytes(data[here : here + limit], "big") ^ int.from_bytes(data[there : there + limit], "big")
    return limit - (difference.bit_length() + 7) // 8


def tokens(data: bytes) -> list[int | tuple[int, int]]:
    """Literal bytes and (length, distance) pairs, taking the longest match at each place."""
    found_tokens: list[int | tuple[int, int]] = []
    earlier: dict[bytes, list[int]] = {}
    here, end = 0, len(data)
    while here < end:
        limit = min(MAX_MATCH, end - here)
        length = distance = 0
        places = earlier.get(data[here : here + MIN_MATCH], ()) if limit >= MIN_MATCH else ()
        for there in reversed(places[-_CANDIDATES:]):
            if here - there > WINDOW:
                break
            if length and data[there + length] != data[here + length]:
                continue  # it cannot be longer
            found = _common_length(data, here, there, limit)
            if found > length:
                length, distance = found, here - there
                if found == limit:
                    break
        step = length if length >= MIN_MATCH else 1
        found_tokens.append((length, distance) if step > 1 else data[here])
        for place in range(here, min(here + step, end - MIN_MATCH + 1)):
            earlier.setdefault(data[place : place + MIN_MATCH], []).append(place)
        here += step
    return found_tokens


def _more(count: int) -> bytes:
    """What a count of 15 or more adds after its four bits."""
    count -= EXTENDED
    return b"\xff" * (count // 255) + bytes([count % 255])


def _run(literals: bytes, match: tuple[int, int] | None) -> bytes:
    length = match[0] - MIN_MATCH if match else 0
    out = bytes([min(len(literals), EXTENDED) << 4 | min(length, EXTENDED)])
    out += (_more(len(literals)) if len(literals) >= EXTENDED else b"") + literals
    if match:
        out += struct.pack("<H", match[1]) + (_more(length) if length >= EXTENDED else b"")
    return out


@functools.lru_cache(maxsize=16)
def compress(data: bytes) -> bytes:
    """The same input is packed once a process: the tests pack the image many times."""
    out, literals = [struct.pack("<I", len(data))], bytearray()
    for token in tokens(data):
        if isinstance(token, int):
            literals.append(token)
        else:
            out.append(_run(bytes(literals), token))
            literals.clear()
    out.append(_run(bytes(literals), None))
    return b"".join(out)
