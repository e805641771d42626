"""The fan-control page: a manual curve dragged on the chart reaches the monitor chip, is saved, and is shown again."""

import re

from harness import Machine
from harness.gui import Text
from harness.setup import Setup

WAIT_FOR_A_KEY = 0xFFFF
CHA1 = "Fans.Fans[1]"
DC = 2
MANUAL = 3
FULL_DUTY = 255


def percent_to_duty(percent: int) -> int:
    return (2 * percent * 255 + 100) // 200


def slope(ta: int, da: int, tb: int, db: int) -> int:
    """Duty steps per degree in eighths, as steep as the chip allows at most."""
    if tb <= ta:
        return 0x7F
    if db <= da:
        return 0
    rise, run = db - da, tb - ta
    return min((rise // run) << 3 | rise * 1000 // run % 1000 * 8 // 1000, 0x7F)


def manual_curve_writes(channel: int, t1: int, d1: int, t2: int, d2: int, t3: int, d3: int) -> list[str]:
    """What the chip gets for a manual curve: registers in the order written, each as bank:register=value."""
    first, second = slope(t1, d1, t2, d2), slope(t2, d2, t3, d3)
    bend = (second - first) & 0xFF
    if first > second and t3 > t1:
        first, bend = slope(t1, d1, t3, d3), 0
    main, curve = 8 * (channel - 1), 16 * (channel - 1)
    writes = [
        (2, 0x11 + curve, 0),
        (0, 0x61 + main, t1),
        (0, 0x62 + main, t3),
        (0, 0x63 + main, d1),
        (0, 0x64 + main, first),
        (2, 0x10 + curve, t2),
        (2, 0x13 + curve, 0),
        (2, 0x11 + curve, bend | 0x80),
        (2, 0x15 + curve, 0),
        (2, 0x19 + curve, 0),
        (0, 0x14 + channel, 0x80),
        (0, 0x0A, 0x80),
        (0, 0x0A, 0x00),
        (0, 0x60 + main, 0x80),
    ]
    return [f"{bank}:{register:02x}={value:02x}" for bank, register, value in writes]


class Chart:
    """Degrees and percent on the shown chart, read from the positions of its axis labels."""

    def __init__(self, setup: Setup):
        numbers = [text for text in setup.texts if re.fullmatch(r"\d+", text.text)]
        bottom = max(text.y for text in numbers)
        left = min(text.x for text in numbers)
        self.degrees = {int(t.text): t.centre[0] for t in numbers if t.y == bottom}
        self.percent = {int(t.text): t.centre[1] for t in numbers if t.x == left}
        assert sorted(self.degrees) == sorted(self.percent) == [0, 20, 40, 60, 80, 100]

    def at(self, degrees: int, percent: int) -> tuple[int, int]:
        x0, x1, y0, y1 = self.degrees[0], self.degrees[100], self.percent[0], self.percent[100]
        return round(x0 + (x1 - x0) * degrees / 100), round(y0 + (y1 - y0) * percent / 100)


def chip_writes(machine: Machine) -> list[str]:
    return re.findall(r"^fans: chip (\S+)$", machine.trace, re.MULTILINE)


def is_handle(picture, x: int, y: int) -> bool:
    """A handle has a white dot at its centre."""
    return min(picture.getpixel((x, y))) > 200


def open_fan_page(setup: Setup) -> None:
    setup.machine.press("f6")
    setup.wait_for("Optimize All")
    setup.settle()


def open_first_chassis_fan(setup: Setup) -> Chart:
    open_fan_page(setup)
    setup.click("CHA1 FAN")
    setup.wait_for("PWM")
    setup.settle()
    return Chart(setup)


def test_a_dragged_manual_curve_reaches_the_chip_and_is_saved(machine: Machine):
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    setup = Setup(machine).enter()
    machine.move_pointer(*setup.wait_for("Airo Control(F6)").centre)
    setup.wait_for("Adjust your CPU & chassis fan")
    machine.screenshot("fan-button-hint")
    open_fan_page(setup)
    machine.screenshot("fan-page")
    assert not setup.find("PWM"), "the processor's fan has no PWM/DC choice"

    setup.click("CHA1 FAN")
    setup.wait_for("PWM")
    setup.click("DC")
    machine.wait_for(lambda: chip_writes(machine), "the chip to be programmed")
    setup.click("Manual")
    setup.settle()
    chart = Chart(setup)
    # The middle point of the DC fan's manual curve starts at 45 degrees and 80 percent.
    middle = chart.at(45, 80)
    picture = machine.screenshot("manual-curve")
    assert is_handle(picture, *middle)
    machine.drag(middle, chart.at(45, 96), steps=8)
    setup.settle()
    before = len(chip_writes(machine))
    setup.click("Apply")
    machine.wait_for(lambda: len(chip_writes(machine)) >= before + 14, "the curve to reach the chip")
    machine.screenshot("applied")

    setup.machine.press("esc")
    setup.wait_for("Hardware Monitor")
    setup.open_save_popup()
    setup.answer("Ok")
    machine.wait_for_reset()
    settings = {field: machine.settings[f"{CHA1}.{field}"] for field in (
        "Control", "Mode", "LowerTemperature[1]", "LowerDuty[1]", "MiddleTemperature[1]", "MiddleDuty[1]",
        "UpperTemperature", "UpperDuty")}
    assert settings["Control"] == DC and settings["Mode"] == MANUAL
    assert settings["MiddleTemperature[1]"] == 45 and 94 <= settings["MiddleDuty[1]"] <= 98
    expected = manual_curve_writes(
        2,
        settings["LowerTemperature[1]"], percent_to_duty(settings["LowerDuty[1]"]),
        settings["MiddleTemperature[1]"], percent_to_duty(settings["MiddleDuty[1]"]),
        settings["UpperTemperature"], percent_to_duty(settings["UpperDuty"]))
    assert chip_writes(machine)[before:before + 14] == expected

    chart = open_first_chassis_fan(setup.enter())
    picture = machine.screenshot("saved-curve")
    assert is_handle(picture, *chart.at(45, settings["MiddleDuty[1]"]))
    assert not is_handle(picture, *middle)


def test_the_page_fits_a_small_screen(machine: Machine):
    machine.use_netbook_panel()
    machine.settings["Timeout.Seconds"] = WAIT_FOR_A_KEY
    setup = Setup(machine).enter()
    open_fan_page(setup)
    # The pointer knows the tall screen only, so the keys choose Manual.
    setup.machine.press("right", "right", "right", "right", "enter")
    setup.wait_for_focus("Manual")
    setup.settle()
    machine.screenshot("small-screen")
    assert max(text.y + text.height for text in setup.texts) <= 600
    for button in ("Standard", "Manual", "Undo", "Apply", "Exit (ESC)"):
        shown: Text = setup.find(button)
        assert shown and shown.y + shown.height <= 600, button
    chart = Chart(setup)
    ticks = setup.find("Temperature (°C)")
    assert ticks.y + ticks.height <= setup.find("Standard").y, "the chart stays above the modes"


def shows_white(picture, text: Text) -> bool:
    box = picture.crop((text.x, text.y, text.x + text.width, text.y + text.height))
    return any(min(pixel[:3]) > 200 for pixel in box.getdata())


def shows_saved_curve(picture, chart: Chart) -> bool:
    """Whether the grey line of the saved curve lies along the flat start of a PWM fan's manual curve (20 percent)."""
    x, y = chart.at(15, 20)
    column = [picture.getpixel((x, y + dy))[:3] for dy in range(-4, 5)]
    return any(all(abs(channel - 0xCC) < 24 for channel in pixel) for pixel in column)


def test_an_opened_fan_offers_nothing_to_apply(machine: Machine):
    machine.settings[f"{CHA1}.Mode"] = MANUAL
    setup = Setup(machine).enter()
    chart = open_first_chassis_fan(setup)
    picture = machine.screenshot("opened")
    assert not shows_white(picture, setup.find("Apply")), "Apply is grayed"
    assert not shows_saved_curve(picture, chart), "the saved curve lies under the one shown"

    button = setup.find("CHA1 FAN")
    middle = button.centre[1]
    panel = picture.getpixel((20, middle))
    border = next(x for x in range(button.x - 60, button.x) if picture.getpixel((x, middle)) != panel)
    fill = picture.getpixel((border + 2, middle - 20))
    gap = {picture.getpixel((x, y)) for x in range(border + 2, border + 10) for y in range(middle - 12, middle + 12)}
    assert gap == {fill}, "the fan's icon keeps clear of the border"

    machine.drag(chart.at(30, 20), chart.at(30, 30), steps=8)  # the lower point of a PWM fan's manual curve
    setup.settle()
    picture = machine.screenshot("dragged")
    assert shows_white(picture, setup.find("Apply"))
    assert shows_saved_curve(picture, chart)
