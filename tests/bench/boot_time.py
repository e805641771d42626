"""Reset to loader with no POST delay, against the platform's stock firmware on the same machine."""

import shutil
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "firmware"))

from harness import BUILD, Machine  # noqa: E402

BUDGET = 1.10
ROUNDS = 7
POLL_SECONDS = 0.005


def make_machine(name: str) -> Machine:
    machine = Machine(BUILD / "test-results" / f"boot-time-{name}")
    machine.add_boot_application("boot_probe")
    return machine


def time_one_boot(machine: Machine) -> float:
    machine.qemu_options = ["-S"]
    machine.start()
    try:
        machine.board.trace.write_bytes(b"")
        started = time.monotonic()
        machine.qmp.execute("cont")
        while "probe: current" not in machine.trace:
            assert time.monotonic() - started < 120, f"no loader was started; see {machine.folder}"
            time.sleep(POLL_SECONDS)
        return time.monotonic() - started
    finally:
        machine.stop()


def main() -> None:
    ours, stock = make_machine("ours"), make_machine("stock")
    ours.settings["Timeout.Seconds"] = 0
    stock.nvram.set("Timeout", bytes(2))
    shutil.copyfile(stock.manifest.base, stock.board.code)

    # Taking turns gives both the same share of whatever else the host is doing. The first boots fill the NVRAMs.
    rounds = [(time_one_boot(ours), time_one_boot(stock)) for _ in range(1 + ROUNDS)][1:]
    our_time, stock_time = (statistics.median(times) for times in zip(*rounds))
    ratio = statistics.median(mine / theirs for mine, theirs in rounds)
    verdict = "" if ratio <= BUDGET else "  MISSED"
    print(f"Reset to loader: {our_time:.2f} s, stock {stock_time:.2f} s: {ratio:.2f} times (budget {BUDGET:.2f}){verdict}")


if __name__ == "__main__":
    main()
