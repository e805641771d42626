import re
import zipfile

from tools import capsule, keys, update_site
from tools.identity import Identity


def test_the_index_lists_the_twenty_newest_releases_once_each(tmp_path):
    keys.create(tmp_path / "key.pem")
    for version in (*range(400, 422), 420):
        content = capsule.wrap(b"code", Identity("MY BOARD", f"{version:04}", "11/05/2018"), b"", tmp_path / "key.pem")
        archive = update_site.publish(tmp_path, content)

    index = (tmp_path / "pub/VORLAN/index/alt/MY-BOARD.idx").read_bytes().decode()
    assert re.findall(r"<version>\t(\d+)", index) == [f"{version:04}" for version in range(421, 401, -1)]
    assert f"0420\r\n<release-date>\t05/11/2018\r\n<path>\t/{archive.relative_to(tmp_path)}\r\n" in index
    with zipfile.ZipFile(archive) as members:
        assert members.read("MY-BOARD-0420.CAP") == content
