"""The engine against the firmware's own HII database, and the forms that the firmware's own drivers publish."""

import re
from pathlib import Path

from harness import Machine, efi

ROUTED_STORE = "ISCSI_CONFIG_IFR_NVDATA"  # the iSCSI driver keeps it behind config routing
SECURE_BOOT_STORE = "SECUREBOOT_CONFIGURATION"  # its driver fills in the time of day


def stores(trace: str, when: str) -> dict[str, bytearray]:
    found = {name: bytearray(int(size)) for name, size in re.findall(rf"probe: {when} store (\S+) (\d+)", trace)}
    for name, offset, digits in re.findall(rf"probe: {when} bytes (\S+) (\d+) (\w+)", trace):
        data = bytes.fromhex(digits)
        found[name][int(offset) : int(offset) + len(data)] = data
    del found[SECURE_BOOT_STORE]
    return found


def test_forms_of_all_drivers_are_parsed_edited_and_saved(machine: Machine):
    machine.manifest.file("VorlanSetup").sections[0].path = str(efi("engine_probe"))
    machine.settings["Network.Enabled"] = 1
    machine.start().wait_for_trace("probe: done")
    first_boot = machine.trace

    published, accepted = map(int, re.search(r"probe: (\d+) published, (\d+) accepted", first_boot).groups())
    assert accepted == published >= 12
    form_sets = re.findall(r'form set "(.*)" forms (\d+) pages (\d+) conditions (\d+) failed (\d+)', first_boot)
    for title, forms, pages, _, failed in form_sets:
        # The file explorers are of a class that is not for setup.
        assert (pages, failed) == ("0" if title == "File Explorer" else forms, "0"), title
    assert sum(int(conditions) for title, _, _, conditions, _ in form_sets if title != "Vorlan Setup") > 20

    assert "probe: text Success 40x19 ink 1 columns 5" in first_boot
    assert "probe: controller PS/2 Keyboard Device" in first_boot

    # The sample driver clamps 99 to 50, and then adds a check box that the real collation protocol grays out.
    steps = re.findall(r"sample (\w+): count (\d+), controls (\d+)", first_boot)
    sample = {step: (int(count), int(controls)) for step, count, controls in steps}
    others = sample["absent"][0]
    assert others == sum(pages != "0" for _, _, pages, _, _ in form_sets) - 1
    assert list(sample.values()) == [(others, 0), (others + 1, 1), (others + 1, 2), (others, 0)]
    assert "probe: sample holds 50, status 3" in first_boot

    assert "probe: commit Success" in first_boot and "probe: user defaults Success" in first_boot
    expected = stores(first_boot, "before")
    edits = re.findall(r"probe: edited (\S+) (\d+) (\w+)", first_boot)
    assert {name for name, _, _ in edits} == {ROUTED_STORE, "Setup"}
    for name, offset, digits in edits:
        field = slice(int(offset), int(offset) + len(digits) // 2)
        assert expected[name][field] != bytes.fromhex(digits)
        expected[name][field] = bytes.fromhex(digits)

    machine.reset()
    machine.wait_for_trace("probe: done")
    assert stores(machine.trace, "after") == expected


def test_a_missing_or_truncated_blob_stops_only_the_driver(new_machine):
    missing, truncated = new_machine(), new_machine()
    del missing.manifest.file("VorlanSetup").sections[1]
    blob = truncated.manifest.file("VorlanSetup").sections[1]
    short = truncated.folder / "short.bin"
    short.write_bytes(Path(blob.path).read_bytes()[:-10])
    blob.path = str(short)

    for machine in (missing, truncated):
        machine.start()
    for machine, status in ((missing, "Not Found"), (truncated, "Volume Corrupt")):
        machine.wait_for_trace(f"engine: start-up failed: {status}")
        # The consoles arrive after the image is unloaded, so a notification left behind would crash here.
        machine.wait_for_trace("board: consoles connected")
        machine.wait_for_trace("board: .*no post manager")
