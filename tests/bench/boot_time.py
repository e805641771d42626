"""Reset to loader with no POST delay, against the platform's stock firmware on the same machine, from each kind of
drive that a board boots from."""

import os
import re
import shutil
import statistics
import sys
import time
from collections.abc import Callable
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "firmware"))

from harness import BUILD, Machine, efi  # noqa: E402
from harness.cd import write_cd  # noqa: E402
from tools.fat import MIB, FatImage  # noqa: E402

BUDGET = 1.00
# Counted instructions vary by a per cent or so with the host's disk timing, and seconds by more.
INSTRUCTION_BUDGET = 0.97
ROUNDS = int(os.environ.get("VORLAN_BENCH_ROUNDS", 7))
COUNTED_ROUNDS = 3
POLL_SECONDS = 0.005
LOADER = "EFI/BOOT/BOOTX64.EFI"


def probe_drive(machine: Machine, name: str) -> FatImage:
    drive = FatImage.create(machine.folder / f"{name}.img", "PROBE", 8 * MIB)
    drive.write(LOADER, efi("boot_probe"))
    return drive


def from_usb_drive(machine: Machine) -> None:
    machine.board.usb_drive = machine.usb.path
    machine.add_boot_application("boot_probe")
    machine.board.usb_keyboard = True


def from_nvme(machine: Machine) -> None:
    machine.board.nvme_disks.append(probe_drive(machine, "nvme").path)


def from_sata(machine: Machine) -> None:
    machine.board.disks.append(probe_drive(machine, "sata").path)


def from_virtio(machine: Machine) -> None:
    machine.board.virtio_disks.append(probe_drive(machine, "virtio").path)


def from_usb_cd(machine: Machine) -> None:
    machine.board.usb_cd = machine.folder / "cd.iso"
    write_cd(machine.board.usb_cd, probe_drive(machine, "cd-image"))


# What each case adds to the reference board, which has a USB tablet behind xHCI. Only the first has a USB drive.
DRIVES: dict[str, Callable[[Machine], None]] = {
    "USB drive, USB keyboard and tablet": from_usb_drive,
    "NVMe": from_nvme,
    "SATA (AHCI)": from_sata,
    "virtio-blk": from_virtio,
    "USB CD": from_usb_cd,
}
# A machine of its own, with the reference board's USB drive.
STOCK_NVRAM = "USB stick at boot index 0, tablet, 512 MiB, in the NVRAM that stock left"


def make_machine(name: str, drive: Callable[[Machine], None] | None = None) -> Machine:
    """Without a drive, the reference board boots the probe from its USB drive."""
    machine = Machine(BUILD / "test-results" / f"boot-time-{name}")
    if drive:
        machine.board.usb_drive = None
        drive(machine)
    else:
        machine.add_boot_application("boot_probe")
    return machine


def make_stock_machine(name: str, drive: Callable[[Machine], None] | None = None) -> Machine:
    """The same machine, with the platform's own firmware and no boot timeout."""
    machine = make_machine(name, drive)
    machine.nvram.set("Timeout", bytes(2))
    shutil.copyfile(machine.manifest.base, machine.board.code)
    return machine


def make_machines_left_by_stock(name: str) -> tuple[Machine, Machine]:
    """A USB stick at boot index 0 beside the tablet, 512 MiB, virtio-net without a ROM: a machine that first ran stock
    OVMF, whose NVRAM ours then starts from, with stock's own boot options and its "Timeout" of 0."""
    stock, ours = make_stock_machine(f"stock-{name}"), make_machine(f"ours-{name}")
    for machine in (stock, ours):
        machine.board.usb_drive_boot_index = 0
        machine.board.memory_mib = 512
    time_one_boot(stock)
    shutil.copyfile(stock.nvram.path, ours.nvram.path)
    return ours, stock


def compare_with_stock(what: str, ours: Callable[[], float], stock: Callable[[], float], rounds: int, budget: float,
                       stock_what: str = "stock", unit: str = "s", digits: int = 2, side_by_side: bool = False) -> None:
    """Prints both medians and the median of their ratio, which the budget bounds."""
    # Taking turns gives both the same share of whatever else the host is doing, which counted instructions do not
    # depend on: those machines may run side by side. The first turns fill the NVRAMs.
    with ThreadPoolExecutor(2 if side_by_side else 1) as pool:
        times = [tuple(pool.map(lambda measure: measure(), (ours, stock))) for _ in range(1 + rounds)][1:]
    our_time, stock_time = (statistics.median(each) for each in zip(*times))
    ratios = sorted(mine / theirs for mine, theirs in times)
    ratio = statistics.median(ratios)
    verdict = "" if ratio <= budget else "  MISSED"
    spread = f"{ratios[0]:.{digits}f} to {ratios[-1]:.{digits}f}"
    budget_text = f"{ratio:.{digits}f} times, {spread} (budget {budget:.2f}){verdict}"
    print(f"{what}: {our_time:.2f} {unit}, {stock_what} {stock_time:.2f} {unit}: {budget_text}", flush=True)


def time_one_boot(machine: Machine) -> float:
    return run_to_loader(machine, [])


def count_one_boot(machine: Machine) -> float:
    """In thousand millions of guest instructions. QEMU then advances the guest's clock by a nanosecond an instruction
    and skips the time that the guest sleeps, so the count leaves out the host's load."""
    run_to_loader(machine, ["-icount", "shift=0,sleep=off"])
    return int(re.search(r"^probe: counter=(\d+)$", machine.trace, re.MULTILINE)[1]) / 1e9


def run_to_loader(machine: Machine, options: list[str]) -> float:
    """The seconds from reset to the probe's report."""
    machine.qemu_options = ["-S", *options]
    machine.start()
    try:
        machine.board.trace.write_bytes(b"")
        started = time.monotonic()
        machine.qmp.execute("cont")
        while "probe: current" not in machine.trace:
            assert time.monotonic() - started < 300, f"no loader was started; see {machine.folder}"
            time.sleep(POLL_SECONDS)
        return time.monotonic() - started
    finally:
        machine.stop()


def load() -> str:
    return f"load {os.getloadavg()[0]:.0f} on {os.cpu_count()} cores"


def compare(what: str, ours: Machine, stock: Machine) -> None:
    compare_with_stock(f"  {what}", lambda: time_one_boot(ours), lambda: time_one_boot(stock), ROUNDS, BUDGET)
    compare_with_stock("    counted", lambda: count_one_boot(ours), lambda: count_one_boot(stock), COUNTED_ROUNDS,
                       INSTRUCTION_BUDGET, unit="G instructions", digits=3, side_by_side=True)


def main() -> None:
    print(f"Reset to loader, timeout 0, median of {ROUNDS} turns each; {load()}", flush=True)
    wanted = sys.argv[1:]
    for number, (what, drive) in enumerate(DRIVES.items()):
        if wanted and not any(word.lower() in what.lower() for word in wanted):
            continue
        ours, stock = make_machine(f"ours-{number}", drive), make_stock_machine(f"stock-{number}", drive)
        ours.settings["Timeout.Seconds"] = 0
        compare(what, ours, stock)
    if not wanted or any(word.lower() in STOCK_NVRAM.lower() for word in wanted):
        compare(STOCK_NVRAM, *make_machines_left_by_stock("left-by-stock"))
    print(f"Ended at {load()}")


if __name__ == "__main__":
    main()
