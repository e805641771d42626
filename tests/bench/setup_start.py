"""From the request for setup to its first complete frame, against the stock firmware's whole boot."""

import shutil
import statistics
import time

from tests.bench.boot_time import POLL_SECONDS, Machine, make_machine, time_one_boot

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
    ours, stock = make_machine("setup"), make_machine("setup-stock")
    ours.settings["Timeout.Seconds"] = 0xFFFF
    stock.nvram.set("Timeout", bytes(2))
    shutil.copyfile(stock.manifest.base, stock.board.code)

    rounds = [(time_first_frame(ours), time_one_boot(stock)) for _ in range(1 + ROUNDS)][1:]
    our_time, stock_time = (statistics.median(times) for times in zip(*rounds))
    ratio = statistics.median(mine / theirs for mine, theirs in rounds)
    verdict = "" if ratio <= BUDGET else "  MISSED"
    print(f"DEL to the first frame: {our_time:.2f} s, stock boot {stock_time:.2f} s: {ratio:.2f} times (budget {BUDGET}){verdict}")


if __name__ == "__main__":
    main()
