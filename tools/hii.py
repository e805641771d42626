"""Encodes HII packages and package lists."""

import struct

from tools.common import guid_bytes, utf16z

LANGUAGE_NAME_ID = 1  # every string package starts with its language's own name

_PACKAGE_FORMS = 0x02
_PACKAGE_STRINGS = 0x04
_PACKAGE_SIMPLE_FONTS = 0x07
_PACKAGE_END = 0xDF
_PACKAGE_HEADER_SIZE = 4
_LIST_HEADER_SIZE = 20

_BLOCK_END = 0x00
_BLOCK_STRING_UCS2 = 0x14
_BLOCK_SKIP2 = 0x21


def _package(kind: int, body: bytes) -> bytes:
    return struct.pack("<I", kind << 24 | _PACKAGE_HEADER_SIZE + len(body)) + body


def forms_package(opcodes: bytes) -> bytes:
    return _package(_PACKAGE_FORMS, opcodes)


def string_package(language: str, strings: dict[int, str]) -> bytes:
    """One language's strings by id. The ids may be sparse."""
    blocks = bytearray()
    next_id = 1
    for string_id, text in sorted(strings.items()):
        if string_id > next_id:
            blocks += struct.pack("<BH", _BLOCK_SKIP2, string_id - next_id)
        blocks += bytes([_BLOCK_STRING_UCS2]) + utf16z(text)
        next_id = string_id + 1
    blocks.append(_BLOCK_END)

    header = struct.Struct("<II32xH")  # header size, offset of the blocks, language window, language name
    code = language.encode("ascii") + b"\0"
    header_size = _PACKAGE_HEADER_SIZE + header.size + len(code)
    return _package(_PACKAGE_STRINGS, header.pack(header_size, header_size, LANGUAGE_NAME_ID) + code + blocks)


def simple_font_package(narrow: list[bytes], wide: list[bytes]) -> bytes:
    """From encoded 8 x 19 and 16 x 19 glyphs."""
    return _package(_PACKAGE_SIMPLE_FONTS, struct.pack("<HH", len(narrow), len(wide)) + b"".join(narrow + wide))


def package_list(guid: str, packages: list[bytes]) -> bytes:
    body = b"".join(packages) + _package(_PACKAGE_END, b"")
    return guid_bytes(guid) + struct.pack("<I", _LIST_HEADER_SIZE + len(body)) + body
