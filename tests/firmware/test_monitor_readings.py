"""The readings on the Monitor tab, which follow the monitor chip while the tab is open."""

import re
import struct

from harness import Machine
from harness.setup import Setup

WAIT_FOR_A_KEY = 0xFFFF
MONITOR_OVERRIDE_GUID = "B5E0A2D4-3C71-4F8E-9A26-7D14C0E59F83"
CPU_TEMPERATURE, CPU_FAN, CHASSIS_FAN_2 = 0x931, 0x935, 0x939
VOLTAGE = re.compile(r"\d+\.\d{3} V")


def test_the_monitor_tab_shows_the_readings_as_they_move(machine: Machine):
    overrides = struct.pack("<HIHIHI", CPU_TEMPERATURE, 413, CPU_FAN, 1234, CHASSIS_FAN_2, 0)
    machine.nvram.set("MonitorOverride", overrides, guid=MONITOR_OVERRIDE_GUID)
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    setup = Setup(machine).enter()
    setup.tab("Monitor")
    setup.reach("CPU Temperature")
    setup.wait_for_value("CPU Temperature", "41°C")
    setup.wait_for_value("CPU Fan Speed", "1234 RPM")
    setup.wait_for_value("Chassis Fan 2 Speed", "N/A")
    assert setup.value("Mainboard Temperature").endswith("°C")
    assert setup.value("Chassis Fan 1 Speed").endswith(" RPM")
    machine.screenshot("monitor-readings")

    # The core voltage wobbles a little, and its text follows without the page being left.
    setup.reach("CPU Core Voltage")
    first = machine.wait_for(lambda: VOLTAGE.fullmatch(setup.value("CPU Core Voltage")), "a core voltage").group()
    machine.wait_for(lambda: setup.value("CPU Core Voltage") not in ("", "N/A", first), "the core voltage to move")
    assert VOLTAGE.fullmatch(setup.value("CPU Core Voltage"))
