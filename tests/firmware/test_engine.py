from harness import Machine, efi
def test_x(machine):
    machine.manifest.file("VorlanSetup").sections[0].path = str(efi("engine_probe"))
    machine.settings["Network.Enabled"] = 1
    machine.start().wait_for_trace("probe: done")
    machine.reset()
    machine.wait_for_trace("probe: done")
