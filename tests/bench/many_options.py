"""Setup entry, the Boot page and a plain boot with a thousand boot options, against the same with ten."""

import statistics
import time
from collections.abc import Callable

from tests.bench.boot_time import Machine, make_machine, time_one_boot
from tests.bench.setup_start import time_first_frame

from harness.load_option import LoadOption, file_path, order
from harness.setup import Setup

FEW, MANY = 10, 1000
SETUP_BUDGET = 10
BOOT_BUDGET = 2
BOOT_PAGE_BUDGET = 10
ROUNDS = 3


def make(count: int, timeout: int) -> Machine:
    machine = make_machine(f"options-{count}")
    path = file_path("EFI/BOOT/BOOTX64.EFI")
    for number in range(count):
        machine.nvram.set(f"Boot{number:04X}", LoadOption(f"Option {number}", path).encode())
    machine.nvram.set("BootOrder", order(*range(count)))
    machine.settings["Timeout.Seconds"] = timeout
    return machine


def time_boot_page(machine: Machine) -> float:
    """From the click on its tab to the page with the order on the screen."""
    setup = Setup(machine).enter()
    try:
        tab = setup.wait_for("Boot")
        started = time.monotonic()
        machine.click(*tab.centre)
        machine.wait_for(lambda: setup.find("Boot Option #1"), "the boot order")
        return time.monotonic() - started
    finally:
        machine.stop()


def compare(what: str, measure: Callable[[Machine], float], timeout: int, budget: float) -> None:
    few, many = make(FEW, timeout), make(MANY, timeout)
    # The first turn of each fills its NVRAM.
    times = [(measure(few), measure(many)) for _ in range(1 + ROUNDS)][1:]
    few_time, many_time = (statistics.median(each) for each in zip(*times))
    ratio = many_time / few_time
    verdict = "" if ratio <= budget else "  MISSED"
    print(f"{what} with {MANY} boot options: {many_time:.2f} s, with {FEW} {few_time:.2f} s: "
          f"{ratio:.1f} times (budget {budget}){verdict}")


def main() -> None:
    compare("DEL to the first setup frame", time_first_frame, 0xFFFF, SETUP_BUDGET)
    compare("Boot page of setup", time_boot_page, 0xFFFF, BOOT_PAGE_BUDGET)
    compare("Reset to the loader", time_one_boot, 0, BOOT_BUDGET)


if __name__ == "__main__":
    main()
