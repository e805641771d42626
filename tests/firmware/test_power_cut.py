"""Pulling the plug in the middle of a save: the machine boots again, and each variable is either old or new."""

import os
import re
import struct
import time
from concurrent.futures import ThreadPoolExecutor

from harness import Machine
from harness.booting import add_probe_option
from harness.setup import SetupByKeyboard

WAIT_FOR_A_KEY = 0xFFFF
OPTIONS = 3
NEW_BOOT_ORDER = [2, 1, 0]
EDITED = ("Setup", "Peripherals", "BootOrder")
SATA_MODES = ["AHCI", "RAID"]

# The trace names each store as the save writes it. A cut lands some milliseconds after one of these lines: on the
# setup store, the boot order, a store that another form set keeps behind config routing, and the writes that
# follow the commit (the change log, the favourites, the reset).
LINES = ["engine: saving Setup", "engine: saving BootOrder", "engine: saving Peripherals", "engine: saved:"]
DELAYS_MS = [0, 2, 4, 8, 16]
MOMENTS = [(line, delay) for line in LINES for delay in DELAYS_MS]

# Twenty machines at once would crowd a shared host; the cut's timing suffers first.
AT_ONCE = int(os.environ.get("VORLAN_POWER_CUT_MACHINES", 5))
_WATCH_SECONDS = 0.001
_MAX_TABS = 4

# The change log starts with the time of the save, which differs from one machine to the next.
CHANGE_LOG = "BiosEventLog"
_TIME_STAMP = re.compile(r"\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\]")

Variables = dict[tuple[str, str], bytes]


def variables(machine: Machine) -> Variables:
    found = {(v.name, v.guid): v.data for v in machine.nvram.variables()}
    for key in [key for key in found if key[0] == CHANGE_LOG]:
        found[key] = _TIME_STAMP.sub("[time]", found[key].decode("utf-16-le", "replace")).encode("utf-16-le")
    return found


def boot_order(machine: Machine) -> list[int]:
    return [number for (number,) in struct.iter_unpack("<H", machine.nvram.get("BootOrder"))]


def prepare(machine: Machine) -> SetupByKeyboard:
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    for number in range(OPTIONS):
        add_probe_option(machine, number, "return")
    return SetupByKeyboard(machine)


def change_and_open_save_popup(setup: SetupByKeyboard) -> Variables:
    """Edits a setting of the board's own store, one of a routed store and the boot order. Returns the NVRAM."""
    setup.enter()
    setup.open("Advanced", "Storage Configuration")
    setup.choose("SATA Mode", "RAID")
    setup.go_back()
    setup.activate("Onboard Devices")
    setup.type_value("I/O Address", "2f8")
    setup.open("Boot")
    setup.choose("Boot Option #1", f"Option {NEW_BOOT_ORDER[0]}")
    setup.open_save_popup()
    setup.wait_for("SATA Mode [AHCI]->[RAID]")
    for _ in range(_MAX_TABS):
        if setup.focus == "Ok":
            return variables(setup.machine)
        setup.press("tab")
    raise AssertionError("the Tab key does not reach Ok")


def cut_power(machine: Machine, start: int, line: str, delay_ms: int) -> None:
    """Some milliseconds after a line appears in the trace beyond `start`."""
    deadline = time.monotonic() + 60
    while line not in machine.trace[start:]:
        assert time.monotonic() < deadline, f"the save never wrote {line!r}"
        time.sleep(_WATCH_SECONDS)
    time.sleep(delay_ms / 1000)
    machine.stop()


def saved_uninterrupted(machine: Machine) -> tuple[Variables, Variables]:
    setup = prepare(machine)
    old = change_and_open_save_popup(setup)
    setup.press("enter")
    machine.wait_for_reset()
    machine.stop()
    assert (machine.settings["Setup.SataMode"], machine.settings["Peripherals.SerialBase"]) == (1, 0x2F8)
    assert boot_order(machine) == NEW_BOOT_ORDER
    return old, variables(machine)


def cut_and_boot(machine: Machine, line: str, delay_ms: int, new: Variables) -> tuple[list[str], bool]:
    """The faults seen after one cut, and whether the setup store was new by then."""
    setup = prepare(machine)
    old = change_and_open_save_popup(setup)
    # Only the key is sent: the keyboard is not asked whether it took it, since that would delay the cut.
    start = len(machine.trace)
    machine.qmp.execute("send-key", keys=[{"type": "qcode", "data": "ret"}])
    cut_power(machine, start, line, delay_ms)
    after_cut = variables(machine)

    faults = [
        f"{name} is neither old nor new"
        for (name, guid) in sorted(old.keys() | new.keys() | after_cut.keys())
        if after_cut.get((name, guid)) not in (old.get((name, guid)), new.get((name, guid)))
    ]
    # The firmware must take what it finds as it is, and not fall back to defaults.
    setup = SetupByKeyboard(machine).enter()
    setup.open("Advanced", "Storage Configuration")
    shown = setup.value("SATA Mode")
    machine.stop()
    if shown != SATA_MODES[machine.settings["Setup.SataMode"]]:
        faults.append(f"setup shows SATA Mode {shown}, which the store does not hold")
    after_boot = variables(machine)
    for key in sorted(key for key in old.keys() | new.keys() if key[0] in EDITED):
        if after_boot.get(key) not in (old.get(key), new.get(key)):
            faults.append(f"{key[0]} changed at the next start")
    setup_store = next(key for key in new if key[0] == "Setup")
    return faults, after_cut.get(setup_store) == new[setup_store]


def test_a_cut_at_any_moment_of_a_save_leaves_each_variable_old_or_new(new_machine):
    old, new = saved_uninterrupted(new_machine())
    changed = {name for name, _ in old.keys() | new.keys() if old.get((name, _)) != new.get((name, _))}
    assert {*EDITED, CHANGE_LOG} <= changed

    machines = [new_machine() for _ in MOMENTS]
    with ThreadPoolExecutor(AT_ONCE) as pool:
        runs = [pool.submit(cut_and_boot, machine, *moment, new) for machine, moment in zip(machines, MOMENTS)]
        results = {f"{line} +{delay} ms": run.result() for (line, delay), run in zip(MOMENTS, runs)}
    assert not {moment: faults for moment, (faults, _) in results.items() if faults}
    # Else the cuts all came before the save, or all after it.
    assert len({setup_was_new for _, setup_was_new in results.values()}) == 2
