import io

import pytest
from PIL import Image

from tools import images
from tools.common import ToolError

LEFT_HALF = '<rect width="2" height="4" fill="currentColor"/>'


def read(folder, **files: str) -> list[images.Picture]:
    pictures = []
    for stem, attributes in files.items():
        path = folder / f"{stem}.svg"
        path.write_text(f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4" {attributes}>{LEFT_HALF}</svg>')
        pictures += images.read_pictures(path)
    images.assign_ids(pictures)
    return pictures


def test_variants_are_recoloured_and_frames_turned(tmp_path):
    pictures = read(tmp_path, fan='color="red" data-id="7" data-frames="-4" data-variants="Hover:20=blue"')
    pixels = {item.id: Image.open(io.BytesIO(images.render(item, tmp_path))).load() for item in pictures}
    assert sorted(pixels) == [7, 8, 9, 10, 20]
    assert pixels[20][0, 0] == (0, 0, 255, 255)
    assert (pixels[8][3, 3], pixels[8][0, 0][3]) == ((255, 0, 0, 255), 0)
    assert "FanHover = 20;" in images.render_header(pictures)


def test_a_new_picture_moves_no_id_but_gives_way_to_a_fixed_one(tmp_path):
    [alone] = read(tmp_path, usb_drive="")
    assert read(tmp_path, arrow="", usb_drive="")[1].id == alone.id
    assert read(tmp_path, usb_drive="", zoom=f'data-id="{alone.id}"')[0].id != alone.id


@pytest.mark.parametrize(
    "files, reason",
    [
        ({"a": 'data-id="5" data-frames="2"', "b": 'data-id="6"'}, "id 6 is taken by"),
        ({"a": 'data-variants="B=red"', "a_b": ""}, "Img::AB is already declared"),
        ({"a": 'data-id="70000"'}, "not between"),
        ({"a": "\n<"}, r"a\.svg:2: error"),
    ],
)
def test_bad_input_is_explained(tmp_path, files, reason):
    with pytest.raises(ToolError, match=reason):
        read(tmp_path, **files)
