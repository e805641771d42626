"""From the request for setup to its first complete frame, against the stock firmware's whole boot."""

import time

from tests.bench.boot_time import (POLL_SECONDS, Machine, compare_with_stock, make_machine, make_stock_machine,
                                   time_one_boot)

BUDGET = 0.5
ROUNDS = 5


def time_first_frame(machine: Machine) -> float:
    machine.start()
    try:
        machine.wait_for_trace("^post: waiting for hot keys")
        started = time.monotonic()
        machine.qmp.execute("send-key", keys=[{"type": "qcode", "data": "delete"}])
        while not machine.find_trace("^screen: end"):
            assert time.monotonic() - started < 120, f"setup did not open; see {machine.folder}"
            time.sleep(POLL_SECONDS)
        return time.monotonic() - started
    finally:
        machine.stop()


def main() -> None:
    ours, stock = make_machine("setup"), make_stock_machine("setup-stock")
    ours.settings["Timeout.Seconds"] = 0xFFFF
    compare_with_stock("DEL to the first frame", lambda: time_first_frame(ours), lambda: time_one_boot(stock), ROUNDS,
                       BUDGET, "stock boot")


if __name__ == "__main__":
    main()
