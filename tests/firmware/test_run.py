"""What `./dev run` keeps from one start to the next."""

import pytest

from harness import BUILD, Nvram
from tools import run
from tools.fat import FatImage


@pytest.fixture
def built(tmp_path, monkeypatch):
    """A copy of the build's output that the test may change."""
    folder = tmp_path / "built"
    (folder / "usb/EFI").mkdir(parents=True)
    (folder / "usb/EFI/sample.txt").write_bytes(b"sample")
    (folder / "CODE.fd").write_bytes(b"first build")
    (folder / "VARS.fd").write_bytes((BUILD / "firmware/VARS.fd").read_bytes())
    monkeypatch.setattr(run, "BUILT", folder)
    monkeypatch.setattr(run, "KEPT", tmp_path / "kept")
    return folder


def test_the_machine_persists_until_a_new_build_or_a_fresh_start(built):
    board = run.prepare_board(fresh=False, own_disk=None)
    nvram, usb = Nvram(board.variables), FatImage(board.usb_drive)
    board.code.write_bytes(b"updated from inside")
    nvram.set("Timeout", b"\x09\0")
    usb.write("capture.bmp", b"BM")

    run.prepare_board(fresh=False, own_disk=None)
    assert board.code.read_bytes() == b"updated from inside"

    (built / "CODE.fd").write_bytes(b"second build")
    run.prepare_board(fresh=False, own_disk=None)
    assert board.code.read_bytes() == b"second build"
    assert nvram.get("Timeout") == b"\x09\0" and usb.read("capture.bmp") == b"BM"

    run.prepare_board(fresh=True, own_disk=None)
    assert nvram.get("Timeout") is None and usb.names() == ["EFI/", "EFI/sample.txt"]


def test_a_file_for_the_usb_drive_leaves_an_installed_update_in_the_flash(built):
    board = run.prepare_board(fresh=False, own_disk=None)
    board.code.write_bytes(b"updated from inside")
    capsule = built.parent / "0411.cap"
    capsule.write_bytes(b"capsule")
    run.prepare_board(fresh=False, own_disk=None, usb_files=[capsule])
    assert board.code.read_bytes() == b"updated from inside"
    assert FatImage(board.usb_drive).read("0411.cap") == b"capsule"
