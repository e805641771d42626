"""Renders an SVG drawing on black as a BMP file, the format that the POST screen reads fastest."""

import argparse
import io
import subprocess
from pathlib import Path

from PIL import Image


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("drawing", type=Path)
    parser.add_argument("bitmap", type=Path)
    options = parser.parse_args()

    command = ["rsvg-convert", "--background-color=black", options.drawing]
    rendered = Image.open(io.BytesIO(subprocess.run(command, stdout=subprocess.PIPE, check=True).stdout))
    # Line art in three colours loses nothing in a palette, and is a third of the size.
    rendered.convert("RGB").quantize(256, Image.Quantize.MAXCOVERAGE, dither=Image.Dither.NONE).save(options.bitmap, "BMP")


if __name__ == "__main__":
    main()
