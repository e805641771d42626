"""Has other programs write pictures and decode them again, for comparison with our decoders.

Beside each NAME comes NAME.argb: width, height and the straight ARGB pixels, as little-endian 32-bit words.
"""

import io
import struct
import subprocess
import sys
from pathlib import Path

from PIL import Image, ImageDraw

SIZE = (101, 50)  # no multiple of a JPEG block, nor of a BMP row's padding


def artwork() -> Image.Image:
    ramp = Image.linear_gradient("L")
    planes = [ramp, ramp.rotate(90), Image.radial_gradient("L"), ramp.rotate(180)]
    picture = Image.merge("RGBA", [plane.resize(SIZE) for plane in planes])
    draw = ImageDraw.Draw(picture)
    draw.ellipse((10, 8, 44, 42), fill=(28, 236, 254, 255))
    draw.text((52, 20), "Vorlan", fill=(255, 255, 255, 255))
    return picture


def saved(picture: Image.Image, kind: str, **options) -> bytes:
    file = io.BytesIO()
    picture.save(file, kind, **options)
    return file.getvalue()


def piped(data: bytes, *commands: str) -> bytes:
    for command in commands:
        data = subprocess.run(command.split(), input=data, capture_output=True, check=True).stdout
    return data


def samples() -> dict[str, bytes]:
    rgba = artwork()
    rgb = rgba.convert("RGB")
    ppm = saved(rgb, "PPM")
    return {
        "rgba.png": saved(rgba, "PNG"),
        "rgb.png": saved(rgb, "PNG"),
        "grey_alpha.png": saved(rgba.convert("LA"), "PNG"),
        "palette_alpha.png": saved(rgba.quantize(16), "PNG", bits=4),
        "mono.png": saved(rgb.convert("1"), "PNG"),
        "deep_interlaced.png": piped(ppm, "pamdepth 65535", "pnmtopng -interlace -force"),
        "1.bmp": saved(rgb.convert("1"), "BMP"),
        "4.bmp": piped(saved(rgb.quantize(16).convert("RGB"), "PPM"), "ppmtobmp -bpp=4"),
        "8.bmp": saved(rgb.quantize(200), "BMP"),
        "24.bmp": saved(rgb, "BMP"),
        "32.bmp": saved(rgba, "BMP"),
        "444.jpg": piped(ppm, "cjpeg -quality 90 -sample 1x1"),
        "420.jpg": piped(ppm, "cjpeg -quality 75 -sample 2x2 -optimize"),
        "restarts.jpg": piped(ppm, "cjpeg -sample 2x2 -restart 3B"),
        "422.jpg": piped(ppm, "cjpeg -sample 2x1"),
        "grey.jpg": piped(ppm, "cjpeg -grayscale"),
        "progressive.jpg": piped(ppm, "cjpeg -progressive"),
        "arithmetic.jpg": piped(ppm, "cjpeg -arithmetic"),
        "rgb.jpg": piped(ppm, "cjpeg -rgb"),
    }


def reference(name: str, file: bytes) -> bytes:
    if name.endswith(".jpg"):
        file = piped(file, "djpeg -nosmooth -pnm")  # we repeat chroma samples too
    picture = Image.open(io.BytesIO(file)).convert("RGBA")
    return struct.pack("<II", *picture.size) + picture.tobytes("raw", "BGRA")


if __name__ == "__main__":
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, file in samples().items():
        (folder / name).write_bytes(file)
        (folder / f"{name}.argb").write_bytes(reference(name, file))
