"""The machine that ./dev run keeps between runs."""

from pathlib import Path

from tools import run
from tools.fat import FatImage


def test_a_file_for_the_usb_drive_leaves_an_installed_update_in_the_flash(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    built = Path("build/firmware")
    (built / "usb").mkdir(parents=True)
    (built / "CODE.fd").write_bytes(b"built")
    (built / "VARS.fd").write_bytes(b"blank")
    (built / "usb/LOADER.EFI").write_bytes(b"loader")
    board = run.prepare_board(fresh=False, own_disk=None)
    assert board.code.read_bytes() == b"built"

    board.code.write_bytes(b"updated")  # as the machine's own update does
    capsule = tmp_path / "0411.cap"
    capsule.write_bytes(b"capsule")
    board = run.prepare_board(fresh=False, own_disk=None, usb_files=[capsule])
    assert board.code.read_bytes() == b"updated"
    drive = FatImage(board.usb_drive)
    assert drive.read("0411.cap") == b"capsule" and drive.read("LOADER.EFI") == b"loader"

    (built / "CODE.fd").write_bytes(b"rebuilt")
    assert run.prepare_board(fresh=False, own_disk=None).code.read_bytes() == b"rebuilt"
