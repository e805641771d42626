"""From a key sent to the machine to the end of the frame that it brings, on the Advanced page of setup."""

import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "firmware"))

from harness.setup import SetupByKeyboard  # noqa: E402
from tests.bench.boot_time import POLL_SECONDS, Machine, make_machine  # noqa: E402

BUDGET_MS = 50
PRESSES = 40
ROWS_EACH_WAY = 4  # the page has more rows than that, so every press moves the focus
WARM_UP = 2
FRAME_END = "^screen: end"


def time_one_press(machine: Machine, key: str) -> float:
    machine.skip_trace()
    started = time.monotonic()
    machine.qmp.execute("send-key", keys=[{"type": "qcode", "data": key}])
    while not machine.find_trace(FRAME_END):
        assert time.monotonic() - started < 10, f"{key} painted nothing; see {machine.folder}"
        time.sleep(POLL_SECONDS)
    return (time.monotonic() - started) * 1000


def main() -> None:
    machine = make_machine("key-to-frame")
    machine.settings["Timeout.Seconds"] = 0xFFFF
    setup = SetupByKeyboard(machine)
    try:
        setup.enter()
        setup.tab("Advanced")
        setup.press("down")
        times = []
        for press in range(WARM_UP + PRESSES):
            key = "up" if press // ROWS_EACH_WAY % 2 else "down"
            times.append(time_one_press(machine, key))
            setup.settle(POLL_SECONDS * 20)
        median = statistics.median(times[WARM_UP:])
    finally:
        machine.stop()
    verdict = "" if median <= BUDGET_MS else "  MISSED"
    print(f"Key to painted frame: {median:.0f} ms, median of {PRESSES} (budget {BUDGET_MS} ms){verdict}")


if __name__ == "__main__":
    main()
