"""Follows and drives the graphical screen through the transcript that the toolkit writes to the trace."""

import re
from collections.abc import Callable
from dataclasses import dataclass

from harness.machine import Machine

_LINE = re.compile(
    r"^screen: (?:([+-]) (-?\d+),(-?\d+),(\d+),(\d+) (.*)|focus ?(.*)|(end)|(moving))$|^(board: boot phase)", re.M
)


def _focus_given_after(trace: str, since: int) -> bool:
    return any(line.group(7) is not None for line in _LINE.finditer(trace, since))


@dataclass(frozen=True)
class Text:
    """A text and the rectangle of its view. Line ends read as spaces."""

    x: int
    y: int
    width: int
    height: int
    text: str

    @property
    def centre(self) -> tuple[int, int]:
        return self.x + self.width // 2, self.y + self.height // 2


class Gui:
    """Texts are matched whole if possible, else as a part. Those under a translucent dialog still count as shown."""

    def __init__(self, machine: Machine):
        self.machine = machine

    def _replay(self, stop: Callable[[list[Text]], bool] = lambda texts: False) -> tuple[list[Text], str, bool]:
        """The texts and focus at the last end, or the first that `stop` accepts, and whether a transition has begun
        since."""
        texts, focus, settled, moving = [], "", ([], ""), False
        for line in _LINE.finditer(self.machine.trace):
            sign, *area, text, focused, end, began, rebooted = line.groups()
            if rebooted:
                texts, focus, settled, moving = [], "", ([], ""), False
            elif began:
                moving = True
            elif end:
                settled, moving = (list(texts), focus), False
                if stop(texts):
                    break
            elif sign == "+":
                texts.append(Text(*map(int, area), text))
            elif sign == "-":
                texts = [shown for shown in texts if shown != Text(*map(int, area), text)]
            else:
                focus = focused
        return *settled, moving

    @property
    def texts(self) -> list[Text]:
        """In the order in which they appeared."""
        return self._replay()[0]

    @property
    def focus(self) -> str:
        """The texts of the control that has the focus, joined by " | "."""
        return self._replay()[1]

    @property
    def moving(self) -> bool:
        """Whether a page or popup is on its way in or out, and the texts are those from before."""
        return self._replay()[2]

    def first_screen_with(self, text: str) -> list[Text]:
        """The texts of the first screen that showed a text whole, as a page's first picture had them."""
        def shows(texts: list[Text]) -> bool:
            return any(shown.text == text for shown in texts)

        self.machine.wait_for(lambda: shows(self.texts), f"{text!r} on the screen")
        return self._replay(stop=shows)[0]

    def find(self, text: str) -> Text | None:
        newest_first = self.texts[::-1]
        matches = [shown for shown in newest_first if shown.text == text] or [s for s in newest_first if text in s.text]
        return matches[0] if matches else None

    def row(self, text: str) -> list[str]:
        """The texts on a level with one, from left to right, such as a prompt and its value."""
        level = self.wait_for(text).centre[1]
        return [shown.text for shown in sorted(self.texts, key=lambda s: s.x) if 0 <= level - shown.y < shown.height]

    def wait_for(self, text: str) -> Text:
        return self.machine.wait_for(lambda: self.find(text), f"{text!r} on the screen")

    def wait_until_gone(self, text: str) -> None:
        self.machine.wait_for(lambda: not self.find(text), f"{text!r} to leave the screen")

    def wait_for_focus(self, text: str, since: int = 0) -> None:
        """Also waits for the focus to be given again after the trace's first `since` characters, where a control
        without a text takes the focus and the old focus would already match."""
        self.machine.wait_for(
            lambda: text in self.focus and _focus_given_after(self.machine.trace, since), f"the focus on {text!r}"
        )

    def click(self, text: str, button: str = "left") -> None:
        self.machine.click(*self.wait_for(text).centre, button)
