"""Debian's kernel boots through our boot manager, sees our logo, and manages boot options with efibootmgr."""

import base64
import gzip
import io
import re
import subprocess
from pathlib import Path

from PIL import Image, ImageChops

from harness import build
from harness.booting import PROBE, add_option, add_partitioned_disk, next_launch
from harness.load_option import file_path

MODULES = ("efivarfs", "ahci", "sd_mod")
KERNEL_ROOT = build.BUILD / "kernel"  # ./dev unpacks Debian's package there
EFIBOOTMGR = "/usr/bin/efibootmgr"

INIT = r"""#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc; mount -t sysfs sysfs /sys; mount -t devtmpfs dev /dev
for module in $(cat /modules); do insmod $module; done
mount -t efivarfs efivarfs /sys/firmware/efi/efivars
until [ -e /dev/sda1 ]; do sleep 0.1; done

cd /sys/firmware/acpi/bgrt
echo "linux: logo $(cat status) $(cat xoffset) $(cat yoffset) $(wc -c < image)"
gzip < image | base64; echo "linux: end of logo"
efibootmgr -q -d /dev/sda -p 1 -l '\probe.efi' -b 20 --create -L Installed -u installed
efibootmgr -q -d /dev/sda -p 1 -l '\probe.efi' -b 21 --create-only -L Once -u 'return, this once'
efibootmgr --bootnext 21
echo "linux: done"
reboot -f
"""


def output_of(*command, **options) -> bytes:
    return subprocess.run(command, check=True, capture_output=True, **options).stdout


def build_initrd(root: Path, release: str) -> bytes:
    loads = output_of("/usr/sbin/modprobe", "-d", KERNEL_ROOT, "-S", release, "--show-depends", "-a", *MODULES).decode()
    modules = list(dict.fromkeys(re.findall(r"^insmod (\S+)", loads, re.MULTILINE)))
    libraries = re.findall(r"(/\S+) \(", output_of("ldd", EFIBOOTMGR).decode())

    files = {name: Path(name).read_bytes() for name in ("/bin/busybox", EFIBOOTMGR, *libraries, *modules)}
    for name, content in {**files, "/init": INIT.encode(), "/modules": " ".join(modules).encode()}.items():
        path = root / name.lstrip("/")
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content)
        path.chmod(0o755)
    for mount_point in ("proc", "sys", "dev"):
        (root / mount_point).mkdir()
    return output_of("cpio", "--create", "--format=newc", input=output_of("find", ".", cwd=root), cwd=root)


def test_linux_finds_the_logo_and_its_boot_options_are_honoured(machine, tmp_path):
    kernel = max((KERNEL_ROOT / "boot").glob("vmlinuz-*-amd64"))
    initrd = build_initrd(tmp_path, kernel.name.removeprefix("vmlinuz-"))
    partition = add_partitioned_disk(machine, {"vmlinuz.efi": kernel, "initrd": initrd, "probe.efi": PROBE})
    add_option(machine, 1, file_path("vmlinuz.efi", partition), r"initrd=\initrd console=ttyS0 quiet panic=-1")
    machine.settings["Timeout.Seconds"] = 3

    machine.start().wait_for_trace("^post: logo shown")
    screen = machine.screenshot()
    machine.wait_for(lambda: "linux: done" in machine.serial, "Linux to reach user space", seconds=300)

    # The logo stays on the screen for the loader, and the table says so: Linux can keep showing it.
    report = re.search(r"linux: logo 1 (\d+) (\d+) (\d+)\n(.*)linux: end of logo", machine.serial, re.DOTALL)
    x, y, size = int(report[1]), int(report[2]), int(report[3])
    logo = Image.open(io.BytesIO(gzip.decompress(base64.b64decode(report[4])))).convert("RGB")
    shown = screen.crop((x, y, x + logo.width, y + logo.height))
    assert logo.getbbox() and not ImageChops.difference(logo, shown).getbbox()
    assert logo.width % 4 and size == 54 + (logo.width * 3 + 3) // 4 * 4 * logo.height, "the rows and nothing more"
    assert "BootCurrent: 0001" in machine.serial

    assert next_launch(machine) == (0x21, "return, this once")
    assert next_launch(machine) == (0x20, "installed")
    machine.reset()
    assert next_launch(machine) == (0x20, "installed")
