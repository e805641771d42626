"""The board's USB pointer driver, with QEMU's tablet and mouse."""

NONE, RIGHT, MIDDLE, LEFT, WHEEL_UP, WHEEL_DOWN = 0, 1, 4, 6, 7, 10


def expect(machine, *samples: tuple[int, int, int]) -> None:
    for sample in samples:
        assert tuple(map(int, machine.wait_for_trace(r"^pointer: (\d+) (\d+) (\d+)").groups())) == sample


def test_tablet_and_hot_plugged_mouse(machine):
    machine.remove_file("VorlanSetup")
    machine.add_driver("pointer_echo")
    machine.start()
    expect(machine, (512, 384, NONE))

    machine.drag((0, 0), (1023, 767), steps=1)
    expect(machine, (0, 0, NONE), (0, 0, LEFT), (1023, 767, LEFT), (1023, 767, NONE))
    machine.move_pointer(300, 200)
    expect(machine, (300, 200, NONE))
    buttons = [("right", RIGHT), ("middle", MIDDLE), ("wheel-up", WHEEL_UP), *[("wheel-down", WHEEL_DOWN)] * 2]
    for name, code in buttons:
        machine.click(300, 200, name)
        expect(machine, (300, 200, code), (300, 200, NONE))

    # QEMU sends its input to the mouse once a driver has started reading it.
    machine.qmp.execute("device_add", driver="usb-mouse", id="mouse", bus="xhci.0", port="4")
    machine.wait_for(lambda: any(m["current"] and m["name"] == "QEMU HID Mouse" for m in machine.qmp.execute("query-mice")))
    machine.nudge_pointer(-20, 30)
    expect(machine, (280, 230, NONE))
    machine.set_button(True)
    expect(machine, (280, 230, LEFT))
    machine.qmp.execute("device_del", id="mouse")
    expect(machine, (280, 230, NONE))
