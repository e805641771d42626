"""Reset to loader with no POST delay, against the platform's stock firmware on the same machine."""

import shutil
import statistics
import sys
import time
from collections.abc import Callable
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


def make_stock_machine(name: str) -> Machine:
    """The same machine, with the platform's own firmware and no boot timeout."""
    machine = make_machine(name)
    machine.nvram.set("Timeout", bytes(2))
    shutil.copyfile(machine.manifest.base, machine.board.code)
    return machine


def compare_with_stock(what: str, ours: Callable[[], float], stock: Callable[[], float], rounds: int, budget: float,
                       stock_what: str = "stock") -> None:
    """Prints both medians and the median of their ratio, which the budget bounds."""
    # Taking turns gives both the same share of whatever else the host is doing. The first turns fill the NVRAMs.
    times = [(ours(), stock()) for _ in range(1 + rounds)][1:]
    our_time, stock_time = (statistics.median(each) for each in zip(*times))
    ratio = statistics.median(mine / theirs for mine, theirs in times)
    verdict = "" if ratio <= budget else "  MISSED"
    budget_text = f"{ratio:.2f} times (budget {budget:.2f}){verdict}"
    print(f"{what}: {our_time:.2f} s, {stock_what} {stock_time:.2f} s: {budget_text}")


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
    ours, stock = make_machine("ours"), make_stock_machine("stock")
    ours.settings["Timeout.Seconds"] = 0
    compare_with_stock("Reset to loader", lambda: time_one_boot(ours), lambda: time_one_boot(stock), ROUNDS, BUDGET)


if __name__ == "__main__":
    main()
