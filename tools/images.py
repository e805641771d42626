"""Renders SVG artwork into the image package that the board's image protocol serves, and a header of its ids.

AREA/some_name.svg becomes Img::SomeName, at the size that the file states. The svg element may also carry:

    data-id="2560"                          a fixed id; otherwise the id follows from the name
    data-variants="Hover=#1CECFE Off:77=red"  further pictures (Img::SomeNameHover) with another currentColor
    data-frames="10"                        one full turn about the centre under consecutive ids; "-10" turns left
    data-turn="72"                          the degrees that the frames cover, for artwork that repeats within a turn

The package is the signature, a 32-bit count, that many {id, offset, size} of 32 bits each, and the PNG files.
"""

import argparse
import copy
import hashlib
import io
import re
import struct
import subprocess
import zlib
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from pathlib import Path
from xml.etree import ElementTree

from PIL import Image

from tools.common import Place, ToolError, run_tool, write_if_changed

PACKAGE_SIGNATURE = b"VIMG"

_FIXED_IDS = range(1, 0x10000)
_DERIVED_IDS = range(0x4000, 0xFFFF)
_SVG_NAMESPACE = "http://www.w3.org/2000/svg"
_FILE_STEM = re.compile(r"[a-z][a-z0-9]*(_[a-z0-9]+)*")
_VARIANT = re.compile(r"([A-Z][A-Za-z0-9]*)(?::(\w+))?=(\S+)")

ElementTree.register_namespace("", _SVG_NAMESPACE)


@dataclass
class Picture:
    path: Path
    name: str | None  # frames after the first have none
    id: int | None
    svg: ElementTree.Element


def _number(path: Path, text: str | None) -> int | None:
    try:
        return None if text is None else int(text, 0)
    except ValueError:
        raise ToolError(path, f"{text!r} is not a number") from None


def _variants(base: Picture) -> list[Picture]:
    pictures = []
    for word in base.svg.get("data-variants", "").split():
        if not (match := _VARIANT.fullmatch(word)):
            raise ToolError(base.path, f"the variant {word!r} is neither Name=colour nor Name:id=colour")
        svg = copy.deepcopy(base.svg)
        svg.set("color", match[3])
        pictures.append(Picture(base.path, base.name + match[1], _number(base.path, match[2]), svg))
    return pictures


def _later_frames(base: Picture) -> list[Picture]:
    count = _number(base.path, base.svg.get("data-frames"))
    if not count:
        return []
    if base.id is None or "viewBox" not in base.svg.attrib:
        raise ToolError(base.path, "data-frames needs a data-id and a viewBox")
    left, top, width, height = map(float, base.svg.get("viewBox").replace(",", " ").split())
    step = (_number(base.path, base.svg.get("data-turn")) or 360) / count
    frames = []
    for frame in range(1, abs(count)):
        svg = ElementTree.Element(base.svg.tag, base.svg.attrib)
        turn = f"rotate({step * frame} {left + width / 2} {top + height / 2})"
        ElementTree.SubElement(svg, f"{{{_SVG_NAMESPACE}}}g", transform=turn).extend(base.svg)
        frames.append(Picture(base.path, None, base.id + frame, svg))
    return frames


def read_pictures(path: Path) -> list[Picture]:
    """Every picture that one file declares."""
    if not _FILE_STEM.fullmatch(path.stem):
        raise ToolError(path, "the file needs a snake_case name")
    try:
        svg = ElementTree.parse(path).getroot()
    except ElementTree.ParseError as error:
        raise ToolError(Place(path, error.position[0]), str(error)) from None
    name = "".join(word.capitalize() for word in path.stem.split("_"))
    base = Picture(path, name, _number(path, svg.get("data-id")), svg)
    return [base, *_variants(base), *_later_frames(base)]


def assign_ids(pictures: list[Picture]) -> None:
    """Checks names and fixed ids. The other ids are hashes of the names, so a new picture moves no old one."""
    named: dict[str, Picture] = {}
    owners: dict[int, Picture] = {}
    for picture in pictures:
        if picture.name and (first := named.setdefault(picture.name, picture)) is not picture:
            raise ToolError(picture.path, f"Img::{picture.name} is already declared by {first.path}")
        if picture.id is None:
            continue
        if picture.id not in _FIXED_IDS:
            raise ToolError(picture.path, f"id {picture.id} is not between 1 and {_FIXED_IDS[-1]}")
        if (owner := owners.setdefault(picture.id, picture)) is not picture:
            raise ToolError(picture.path, f"id {picture.id} is taken by {owner.path}")
    for name, picture in sorted(named.items()):
        slot = zlib.crc32(name.encode())
        while picture.id is None:
            candidate = _DERIVED_IDS[slot % len(_DERIVED_IDS)]
            if owners.setdefault(candidate, picture) is picture:
                picture.id = candidate
            slot += 1


def render(picture: Picture, cache: Path) -> bytes:
    """The picture as a PNG file; without an alpha channel when it needs none."""
    source = ElementTree.tostring(picture.svg)
    cached = cache / f"{hashlib.sha256(source).hexdigest()}.png"
    if cached.exists():
        return cached.read_bytes()
    result = subprocess.run(["rsvg-convert"], input=source, capture_output=True, check=False)
    if result.returncode:
        raise ToolError(picture.path, result.stderr.decode(errors="replace").strip())
    image = Image.open(io.BytesIO(result.stdout)).convert("RGBA")
    if image.getchannel("A").getextrema()[0] == 255:
        image = image.convert("RGB")
    png = io.BytesIO()
    image.save(png, "PNG", optimize=True)
    write_if_changed(cached, png.getvalue())
    return png.getvalue()


def pack(files: dict[int, bytes]) -> bytes:
    entry = struct.Struct("<III")
    index = PACKAGE_SIGNATURE + struct.pack("<I", len(files))
    first_offset = len(index) + entry.size * len(files)
    body = b""
    for picture_id, file in sorted(files.items()):
        index += entry.pack(picture_id, first_offset + len(body), len(file))
        body += file
    return index + body


def render_header(pictures: list[Picture]) -> str:
    constants = sorted(f"inline constexpr uint16_t {item.name} = {item.id};\n" for item in pictures if item.name)
    return (
        "// The ids of the driver's pictures. Generated from resources/images by tools/images.py; do not edit.\n"
        f"#pragma once\n\n#include <cstdint>\n\nnamespace Img {{\n\n{''.join(constants)}\n}}  // namespace Img\n"
    )


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", type=Path)
    parser.add_argument("--header", type=Path, required=True)
    parser.add_argument("--package", type=Path, required=True)
    parser.add_argument("--cache", type=Path, required=True, help="keeps rendered pictures between runs")
    options = parser.parse_args()

    pictures = [picture for path in sorted(options.folder.rglob("*.svg")) for picture in read_pictures(path)]
    assign_ids(pictures)
    with ThreadPoolExecutor() as pool:
        files = dict(pool.map(lambda picture: (picture.id, render(picture, options.cache)), pictures))
    write_if_changed(options.package, pack(files))
    write_if_changed(options.header, render_header(pictures))


if __name__ == "__main__":
    run_tool(main)
