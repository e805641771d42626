"""The standard compression of UEFI firmware sections, which the firmware's core unpacks by itself.

An 8-byte header (packed and unpacked size) and then blocks. Each block holds its number of symbols, three canonical
Huffman codes (one for the code lengths, one for literals and match lengths, one for the bit lengths of match
distances) and the symbols. Matches reach back at most 8 KB. Bits are written from the top of each byte down. It packs
code to about half, against a third for LZMA, but unpacks several times faster.
"""

import functools
import heapq
import struct

WINDOW = 1 << 13
MIN_MATCH, MAX_MATCH = 3, 256
LITERALS = 256
SYMBOLS = LITERALS + MAX_MATCH - MIN_MATCH + 1  # literals, then the match lengths
DISTANCE_CODES = 14  # a distance code is the bit length of the distance minus one
LENGTH_CODES = 19  # the alphabet that the code lengths of the symbols are written in
SYMBOLS_BITS, DISTANCE_BITS, LENGTH_BITS = 9, 4, 5
LONGEST_CODE = 16
# Symbols of the code-length alphabet that stand for runs of unused symbols; 3 and up stand for a length of 1 and up.
ONE_ZERO, SHORT_ZEROS, LONG_ZEROS = 0, 1, 2
SHORT_ZEROS_BITS, LONG_ZEROS_BITS = 4, 9
# After the third length of the code-length alphabet come two bits: how many of the next lengths are zero.
ZEROS_AFTER = 3
BLOCK_SYMBOLS = 0xFFFF
_CANDIDATES = 8  # earlier places with the same three bytes that a match is looked for at, the latest first


def _common_length(data: bytes, here: int, there: int, limit: int) -> int:
    difference = int.from_bytes(data[here : here + limit], "big") ^ int.from_bytes(data[there : there + limit], "big")
    return limit - (difference.bit_length() + 7) // 8


def _tokens(data: bytes) -> list[int | tuple[int, int]]:
    """Literal bytes and (length, distance) pairs, taking the longest match at each place."""
    tokens: list[int | tuple[int, int]] = []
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
        tokens.append((length, distance) if step > 1 else data[here])
        for place in range(here, min(here + step, end - MIN_MATCH + 1)):
            earlier.setdefault(data[place : place + MIN_MATCH], []).append(place)
        here += step
    return tokens


def _code_lengths(counts: list[int]) -> list[int]:
    """Huffman code lengths, none longer than the decoder's limit. Unused symbols get 0."""
    while True:
        heap = [(count, symbol, (symbol,)) for symbol, count in enumerate(counts) if count]
        lengths = [0] * len(counts)
        if len(heap) < 2:
            return lengths
        heapq.heapify(heap)
        while len(heap) > 1:
            first, second = heapq.heappop(heap), heapq.heappop(heap)
            for symbol in first[2] + second[2]:
                lengths[symbol] += 1
            heapq.heappush(heap, (first[0] + second[0], min(first[1], second[1]), first[2] + second[2]))
        if max(lengths) <= LONGEST_CODE:
            return lengths
        counts = [(count + 1) // 2 if count else 0 for count in counts]  # flatter counts give shorter codes


def canonical_codes(lengths: list[int]) -> list[str]:
    """The code of each symbol as a string of bits: shorter codes first, and in the order of the symbols."""
    codes, next_code = [""] * len(lengths), 0
    for length in range(1, LONGEST_CODE + 1):
        for symbol in (symbol for symbol, each in enumerate(lengths) if each == length):
            codes[symbol] = format(next_code, f"0{length}b")
            next_code += 1
        next_code <<= 1
    return codes


def _bits(value: int, count: int) -> str:
    return format(value, f"0{count}b") if count else ""


def _used_lengths(lengths: list[int]) -> list[int]:
    while lengths and not lengths[-1]:
        lengths = lengths[:-1]
    return lengths


def _alone(counts: list[int]) -> int | None:
    """The one symbol of a block's alphabet that it uses, or None if it uses several. A code of one symbol is sent
    as that symbol alone and then costs no bits."""
    used = [symbol for symbol, count in enumerate(counts) if count]
    return used[0] if len(used) == 1 else 0 if not used else None


def _write_small_code(out: list[str], lengths: list[int], counts: list[int], count_bits: int, zeros_after: int) -> None:
    """The lengths of the code-length or the distance alphabet: 0 to 6 in three bits, longer ones as 111 and a one
    for each step beyond 7, ended by a zero."""
    if (symbol := _alone(counts)) is not None:
        out += [_bits(0, count_bits), _bits(symbol, count_bits)]
        return
    used = _used_lengths(lengths)
    out.append(_bits(len(used), count_bits))
    index = 0
    while index < len(used):
        length = used[index]
        out.append(_bits(length, 3) if length < 7 else "111" + "1" * (length - 7) + "0")
        index += 1
        if index == zeros_after:
            zeros = 0
            while zeros < 3 and index + zeros < len(used) and not used[index + zeros]:
                zeros += 1
            out.append(_bits(zeros, 2))
            index += zeros


def _symbol_length_tokens(lengths: list[int]) -> list[tuple[int, str]]:
    """The symbols' code lengths in the code-length alphabet: runs of zeros shortened, with their extra bits."""
    tokens, index, used = [], 0, _used_lengths(lengths)
    while index < len(used):
        if used[index]:
            tokens.append((used[index] + 2, ""))
            index += 1
            continue
        run = 1
        while index + run < len(used) and not used[index + run] and run < 531:
            run += 1
        if run <= 2:
            tokens += [(ONE_ZERO, "")] * run
        elif run <= 18:
            tokens.append((SHORT_ZEROS, _bits(run - 3, SHORT_ZEROS_BITS)))
        elif run == 19:
            tokens += [(ONE_ZERO, ""), (SHORT_ZEROS, _bits(15, SHORT_ZEROS_BITS))]
        else:
            tokens.append((LONG_ZEROS, _bits(run - 20, LONG_ZEROS_BITS)))
        index += run
    return tokens


def _distance_code(distance: int) -> tuple[int, str]:
    value = distance - 1
    if value < 2:
        return value, ""
    code = value.bit_length()
    return code, _bits(value - (1 << (code - 1)), code - 1)


def _write_block(out: list[str], tokens: list[int | tuple[int, int]]) -> None:
    symbols, distances = [0] * SYMBOLS, [0] * DISTANCE_CODES
    coded = []
    for token in tokens:
        if isinstance(token, int):
            coded.append((token, None))
        else:
            length, distance = token
            coded.append((LITERALS + length - MIN_MATCH, _distance_code(distance)))
            distances[coded[-1][1][0]] += 1
        symbols[coded[-1][0]] += 1
    symbol_lengths, distance_lengths = _code_lengths(symbols), _code_lengths(distances)
    length_tokens = _symbol_length_tokens(symbol_lengths)
    length_counts = [0] * LENGTH_CODES
    for symbol, _ in length_tokens:
        length_counts[symbol] += 1
    length_lengths = _code_lengths(length_counts)

    out.append(_bits(len(tokens), 16))
    single_symbol = _alone(symbols)
    if single_symbol is None:
        _write_small_code(out, length_lengths, length_counts, LENGTH_BITS, ZEROS_AFTER)
        length_codes = canonical_codes(length_lengths)
        out.append(_bits(len(_used_lengths(symbol_lengths)), SYMBOLS_BITS))
        out += [length_codes[symbol] + extra for symbol, extra in length_tokens]
    else:
        out += [_bits(0, LENGTH_BITS) * 2, _bits(0, SYMBOLS_BITS), _bits(single_symbol, SYMBOLS_BITS)]
    _write_small_code(out, distance_lengths, distances, DISTANCE_BITS, 0)
    symbol_codes, distance_codes = canonical_codes(symbol_lengths), canonical_codes(distance_lengths)
    for symbol, distance in coded:
        out.append(symbol_codes[symbol])
        if distance:
            out += [distance_codes[distance[0]], distance[1]]


@functools.lru_cache(maxsize=16)
def compress(data: bytes) -> bytes:
    """The header and the blocks. The same input is packed once a process: images are packed many times in tests."""
    tokens, out = _tokens(data), []
    for start in range(0, len(tokens), BLOCK_SYMBOLS):
        _write_block(out, tokens[start : start + BLOCK_SYMBOLS])
    bits = "".join(out)
    bits += "0" * (-len(bits) % 8)
    packed = int(bits, 2).to_bytes(len(bits) // 8, "big") if bits else b""
    return struct.pack("<II", len(packed), len(data)) + packed
