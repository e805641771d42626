"""Enters the graphical setup and works it as a user does, by keyboard or by mouse."""

import time

from harness.gui import Gui, Text
from harness.machine import Machine

_TABS_TOP, _PAGE_TOP, _PAGE_BOTTOM, _PAGE_RIGHT = 88, 136, 592, 840
_VALUE_X = 660  # within the value column of a row
_MAX_ROWS = 60
_SETTLE_SECONDS = 0.5
_HIGHLIGHT_X = 12


class Setup(Gui):
    """`Setup(machine).enter()` on a prepared machine, then `open("Advanced", "CPU Configuration")` and so on."""

    def enter(self, first_text: str = "Advanced Mode") -> "Setup":
        """Starts the machine unless it is running (after a reset, say), and presses DEL during POST."""
        if not self.machine.qmp:
            self.machine.start()
        self.machine.wait_for_trace("^post: waiting for hot keys")
        self.machine.press("del")
        self.machine.wait_for_trace("^setup: entering")
        self.wait_for(first_text)
        return self

    def press(self, *keys: str) -> None:
        """Each key must change what the screen says or which row has the focus."""
        for key in keys:
            before = self.machine.trace.count("screen: end")
            self.machine.press(key)
            self.machine.wait_for(lambda: self.machine.trace.count("screen: end") > before, f"an answer to {key}")

    @property
    def page(self) -> list[Text]:
        """The texts in the page area."""
        return [text for text in self.texts if _PAGE_TOP <= text.y < _PAGE_BOTTOM and text.x < _PAGE_RIGHT]

    @property
    def help(self) -> str:
        return " ".join(t.text for t in self.texts if _PAGE_BOTTOM <= t.y < 720 and t.x < _PAGE_RIGHT)

    def value(self, prompt: str) -> str:
        level = self.wait_for(prompt).centre[1]
        return max((t for t in self.page if 0 <= level - t.y < t.height), key=lambda t: t.x).text

    def wait_for_value(self, prompt: str, value: str) -> None:
        self.machine.wait_for(lambda: self.value(prompt) == value, f"{prompt!r} to read {value!r}")

    def settle(self) -> None:
        """Until a slide or a scroll has ended."""
        last = None
        while last != (last := self.texts):
            time.sleep(_SETTLE_SECONDS)

    # By mouse

    def tab(self, title: str) -> None:
        def find() -> Text | None:
            return next((t for t in self.texts if t.text == title and _TABS_TOP <= t.y < _PAGE_TOP), None)

        self.machine.click(*self.machine.wait_for(find, f"the tab {title!r}").centre)
        self.settle()

    def scroll_to(self, prompt: str) -> Text:
        """Turns the wheel until the row is well in sight."""
        for wheel in ["wheel-down"] * _MAX_ROWS + ["wheel-up"] * _MAX_ROWS:
            found = [t for t in self.page if prompt in t.text and t.height > 14 and t.y < _PAGE_BOTTOM - 32]
            if found:
                self.settle()
                return self.wait_for(min(found, key=lambda t: len(t.text)).text)
            self.machine.click(400, 400, wheel)
        raise AssertionError(f"no row {prompt!r} on the page")

    def open(self, tab: str, *rows: str) -> None:
        """Clicks a tab and then one submenu or command after the other."""
        self.tab(tab)
        for row in rows:
            self.machine.click(*self.scroll_to(row).centre)
            self.settle()

    def click_value(self, prompt: str) -> None:
        self.machine.click(_VALUE_X, self.scroll_to(prompt).centre[1])

    def choose(self, prompt: str, option: str) -> None:
        self.click_value(prompt)
        self.settle()
        self.click(option)

    # By keyboard

    @property
    def focused_row(self) -> str:
        """The prompt of the row whose bar has the accent's tint."""
        picture = self.machine.screenshot()

        def is_lit(text: Text) -> bool:
            red, _, blue = picture.getpixel((_HIGHLIGHT_X, text.centre[1]))
            return blue - red > 16

        lit = sorted(filter(is_lit, self.page), key=lambda text: text.x)
        return lit[0].text if lit else ""

    def focus_row(self, prompt: str) -> None:
        """Steps through the page from its top."""
        self.machine.press("home")
        self.settle()
        for _ in range(_MAX_ROWS):
            if prompt in self.focused_row:
                return
            self.press("down")
        raise AssertionError(f"no row {prompt!r} takes the focus")

    def save_and_reset(self) -> None:
        self.machine.press("f10")
        self.wait_for("Save configuration and reset?")
        self.machine.press("enter")
        self.machine.wait_for_reset()
