"""Fixtures of the tests that run the firmware in QEMU. Each test's files are under build/test-results/."""

import re

import pytest

from harness import BUILD, Machine
from harness.qmp import QmpError

_FAILED = pytest.StashKey[bool]()
_TRACE_LINES_SHOWN = 40


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item):
    report = (yield).get_result()
    if report.failed:
        item.stash[_FAILED] = True
        for machine in getattr(item, "machines", []):
            ending = "\n".join(machine.trace.splitlines()[-_TRACE_LINES_SHOWN:])
            report.sections.append((f"end of the trace; failure.png and the rest are in {machine.folder}", ending))


def _put_away(machine: Machine, failed: bool) -> None:
    if failed and machine.qmp:
        _keep_last_state(machine)
    machine.stop()
    if not failed:
        for path in (*machine.folder.glob("*.fd"), *machine.folder.glob("*.img")):
            path.unlink()


def _keep_last_state(machine: Machine) -> None:
    """The screen, and the registers that show where a guest hung. When QEMU itself does not answer, failure.txt says
    so."""
    try:
        machine.screenshot("failure")
        (machine.folder / "registers.txt").write_text(machine.qmp.monitor("info registers"))
    except (QmpError, OSError) as error:
        (machine.folder / "failure.txt").write_text(f"QEMU did not answer: {error!r}\n")


@pytest.fixture
def new_machine(request):
    """Makes machines that are still switched off, with a blank NVRAM and an empty USB drive."""
    machines = request.node.machines = []
    name = re.sub(r"[^\w.-]+", "_", f"{request.path.stem}.{request.node.name}")

    def make() -> Machine:
        machines.append(Machine(BUILD / "test-results" / (f"{name}.{len(machines) + 1}" if machines else name)))
        return machines[-1]

    yield make
    for machine in machines:
        _put_away(machine, request.node.stash.get(_FAILED, False))


@pytest.fixture
def machine(new_machine) -> Machine:
    return new_machine()
