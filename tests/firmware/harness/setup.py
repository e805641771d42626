"""Enters the graphical setup and works it as a user does, by mouse or by keyboard alone."""

import time
from collections.abc import Callable

from harness.gui import Gui, Text

_TABS_TOP, _PAGE_TOP, _PAGE_BOTTOM, _FOOTER_TOP = 88, 136, 592, 728
_ROW_LEFT, _PROMPT_RIGHT, _PAGE_RIGHT = 12, 100, 840
_FIELD_X, _SWITCH_ON_X, _SWITCH_OFF_X = 660, 510, 590
_SWITCH_HALVES = (506, 566)  # inside each half of a switch, clear of its word
_MAX_STEPS = 40
_SLIDE_SECONDS, _SCROLL_SECONDS = 0.5, 0.2


class Setup(Gui):
    """`Setup(machine).enter()` on a prepared machine, then `open("Advanced", "CPU Configuration")` and so on.

    This one uses the mouse. A row is named by its prompt, or by the start of it.
    """

    def enter(self, first_text: str = "Advanced Mode") -> "Setup":
        """Starts the machine unless it is running (after a reset, say), and presses DEL during POST."""
        if not self.machine.qmp:
            self.machine.start()
        self.machine.wait_for_trace("^post: waiting for hot keys")
        self.machine.press("del")
        self.machine.wait_for_trace("^setup: entering")
        self.wait_for(first_text)
        return self

    # Reading

    def _between(self, top: int, bottom: int, right: int = _PAGE_RIGHT) -> list[Text]:
        return sorted((t for t in self.texts if top <= t.y < bottom and t.x < right), key=lambda t: (t.y, t.x))

    @property
    def tabs(self) -> list[str]:
        return [tab.text for tab in self._tabs]

    @property
    def _tabs(self) -> list[Text]:
        return sorted(self._between(_TABS_TOP, _PAGE_TOP, right=1024), key=lambda tab: tab.x)

    @property
    def page(self) -> list[Text]:
        return self._between(_PAGE_TOP, _PAGE_BOTTOM)

    @property
    def help(self) -> str:
        return " ".join(text.text for text in self._between(_PAGE_BOTTOM, _FOOTER_TOP))

    def _find_row(self, prompt: str) -> Text | None:
        rows = [text for text in self.page if text.x < _PROMPT_RIGHT and text.text.strip().startswith(prompt)]
        return min(rows, key=lambda row: len(row.text), default=None)

    def value(self, prompt: str) -> str:
        row = self.machine.wait_for(lambda: self._find_row(prompt), f"the row {prompt!r}")
        beside = [text for text in self.page if text.x > row.x and 0 <= row.centre[1] - text.y < text.height]
        return max(beside, key=lambda text: text.x).text if beside else ""

    def wait_for_value(self, prompt: str, value: str) -> None:
        self.machine.wait_for(lambda: self.value(prompt) == value, f"{prompt!r} to read {value!r}")

    def _has_accent(self, x: int, y: int, strength: int) -> bool:
        red, _, blue = self.machine.screenshot().getpixel((x, y))
        return blue - red > strength

    # Waiting

    def fields(self, text: str) -> list[tuple[int, int]]:
        """Where the ink of a text's view lies across it: runs of lit columns, split at gaps of a dozen pixels."""
        shown = self.wait_for(text)
        picture = self.machine.screenshot().convert("L")
        band = range(shown.y, shown.y + shown.height)
        lit = [any(picture.getpixel((x, y)) > 160 for y in band) for x in range(shown.x, shown.x + shown.width)]
        runs: list[tuple[int, int]] = []
        for x in (x for x, on in enumerate(lit) if on):
            if runs and x - runs[-1][1] <= 12:
                runs[-1] = (runs[-1][0], x)
            else:
                runs.append((x, x))
        return runs

    def settle(self, seconds: float = _SLIDE_SECONDS) -> None:
        """Until no transition runs and no text has moved for a while."""
        before = None
        while before != (before := self._positions_at_rest()):
            time.sleep(seconds)

    def _positions_at_rest(self) -> list[tuple[int, int]]:
        self.machine.wait_for(lambda: not self.moving, "the screen to come to rest")
        return [(text.x, text.y) for text in self.texts]

    def _changing(self, action: Callable[[], None], seconds: float = _SCROLL_SECONDS) -> None:
        before = self.machine.trace.count("screen: end")
        action()
        self.machine.wait_for(lambda: self.machine.trace.count("screen: end") > before, "the screen to change")
        self.settle(seconds)

    def press(self, *keys: str) -> None:
        """Each key must change what the screen says, or what has the focus."""
        for key in keys:
            self._changing(lambda: self.machine.press(key))

    # The steps that differ between mouse and keyboard

    def _tab_named(self, title: str) -> Text:
        """Waits for the tab, since the bar may still be coming up or sliding."""
        return self.machine.wait_for(lambda: next((t for t in self._tabs if t.text == title), None), f"the tab {title!r}")

    def tab(self, title: str) -> None:
        self.machine.click(*self._tab_named(title).centre)
        self._wait_for_tab(title)

    def _is_current_tab(self, title: str) -> bool:
        return self._has_accent(self._tab_named(title).centre[0], _PAGE_TOP - 2, 128)

    def _wait_for_tab(self, title: str) -> None:
        self.machine.wait_for(lambda: self._is_current_tab(title), f"the tab {title!r}")
        self.settle()

    def reach(self, prompt: str) -> Text:
        """Brings a row well into sight. The wheel moves the focus, and the page follows."""
        for wheel in ["wheel-down"] * _MAX_STEPS + ["wheel-up"] * _MAX_STEPS:
            if (row := self._find_row(prompt)) and _PAGE_TOP + 8 < row.y < _PAGE_BOTTOM - 32:
                return row
            self.machine.click(_PAGE_RIGHT // 2, _PAGE_BOTTOM + 64, wheel)
            self.settle(_SCROLL_SECONDS)
        raise AssertionError(f"no row {prompt!r} on the page")

    def scroll_to(self, prompt: str) -> Text:
        """Brings a row into sight whatever has the focus, for a click of the caller's own."""
        return Setup.reach(self, prompt)

    def _use_row(self, prompt: str, x: int | None = None) -> None:
        row = self.reach(prompt)
        self.machine.click(x or row.centre[0], row.centre[1])

    def is_on(self, prompt: str) -> bool:
        """Whether the row's switch stands at On."""
        return self._has_accent(_SWITCH_ON_X, self.reach(prompt).centre[1], 70)

    def switch_side(self, prompt: str) -> str:
        """Where the row's switch stands, "On" or "Off", grayed or not: its knob is the lighter half."""
        level = self.reach(prompt).centre[1]
        screen = self.machine.screenshot()
        on, off = (sum(screen.getpixel((x, level))) for x in _SWITCH_HALVES)
        return "On" if on > off else "Off"

    def toggle(self, prompt: str) -> None:
        level = self.reach(prompt).centre[1]
        was_on = self._has_accent(_SWITCH_ON_X, level, 70)
        self._use_row(prompt, _SWITCH_OFF_X if was_on else _SWITCH_ON_X)
        self.machine.wait_for(lambda: self._has_accent(_SWITCH_ON_X, level, 70) != was_on, f"{prompt!r} to switch")

    def pick(self, text: str, others: list[Text] = ()) -> None:
        """An entry of the open list, which is made of the texts that are not among `others`."""
        self.click(text)

    def answer(self, button: str) -> None:
        """A button of the open dialog."""
        self._changing(lambda: self.click(button))

    def use_tool(self, button: str) -> None:
        self.click(button)

    def go_back(self) -> None:
        self._changing(lambda: self._use_row(self.tabs[[*map(self._is_current_tab, self.tabs)].index(True)] + "\\"))

    def open_save_popup(self) -> None:
        self.open("Exit", "Save Changes & Reset")
        self.wait_for("Save configuration and reset?")

    def _focus_field(self, prompt: str, shown: str) -> None:
        clicked = len(self.machine.trace)
        self._use_row(prompt, _FIELD_X)
        # A click and the keys after it reach the firmware by separate ways.
        self.wait_for_focus(shown, clicked)

    # Made of those

    def activate(self, prompt: str) -> None:
        """A submenu, a command or an action."""
        self._use_row(prompt)
        self.settle()

    def open(self, tab: str, *rows: str) -> None:
        """A tab, and then one submenu or command after the other."""
        self.tab(tab)
        for row in rows:
            self.activate(row)

    def command(self, row: str) -> None:
        """A command of the Exit page, confirmed."""
        self.open("Exit", row)
        self.answer("Ok")

    def choose(self, prompt: str, option: str) -> None:
        self.reach(prompt)
        others = self.texts
        self._changing(lambda: self._use_row(prompt, _FIELD_X))
        self._changing(lambda: self.pick(option, others))

    def type_value(self, prompt: str, text: str) -> None:
        shown = self.value(prompt)
        self._focus_field(prompt, shown)
        self.machine.press(*["backspace"] * len(shown), *text, "enter")
        self.machine.wait_for(lambda: self.value(prompt).lower() == text.lower(), f"{prompt!r} to read {text!r}")

    def save_and_reset(self) -> None:
        self.open_save_popup()
        self.answer("Ok")
        self.machine.wait_for_reset()


class SetupByKeyboard(Setup):
    """The same without touching the mouse."""

    def tab(self, title: str) -> None:
        self._tab_named(title)
        steps = self.tabs.index(title) - [*map(self._is_current_tab, self.tabs)].index(True)
        self.machine.press(*["right"] * steps, *["left"] * -steps)
        self._wait_for_tab(title)

    def reach(self, prompt: str) -> Text:
        """Gives a row the focus."""
        for key in ["home"] + ["down"] * _MAX_STEPS:
            if (row := self._find_row(prompt)) and self._has_accent(_ROW_LEFT, row.centre[1], 16):
                return row
            if key == "home":
                self.machine.press(key)
                self.settle()
            else:
                self.press(key)
        raise AssertionError(f"no row {prompt!r} takes the focus")

    def _use_row(self, prompt: str, x: int | None = None) -> None:
        self.reach(prompt)
        self.machine.press("enter")

    def _focus_field(self, prompt: str, shown: str) -> None:
        self.reach(prompt)
        self.wait_for_focus(shown)

    def pick(self, text: str, others: list[Text] = ()) -> None:
        wanted = self.wait_for(text)
        above = [t for t in self.texts if t.x == wanted.x and t.y < wanted.y and t not in others]
        self.machine.press("home", *["down"] * len(above), "enter")

    def answer(self, button: str) -> None:
        self.wait_for(button)
        self.use_tool(button)

    def use_tool(self, button: str) -> None:
        for _ in range(_MAX_STEPS):
            if self.focus == button:
                return self.press("enter")
            self.press("tab")
        raise AssertionError(f"the Tab key does not reach {button!r}")

    def go_back(self) -> None:
        self.press("esc")

    def open_save_popup(self) -> None:
        self.machine.press("f10")
        self.wait_for("Save configuration and reset?")
