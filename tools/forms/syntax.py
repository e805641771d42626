"""Turns a forms source into a tree of lines. A line belongs to the less indented line above it."""

import re
from collections.abc import Iterator
from dataclasses import dataclass, field
from pathlib import Path

from tools import po
from tools.common import Place, ToolError, read_lines

_TOKEN = re.compile(r"""\s*(?:(#.*)|([\w-]+)=(?!=))?("(?:[^"\\]|\\.)*"|'[^']*'|[^\s"'#]+)?""")


class Quoted(str):
    """A text. One in single quotes is the same in every language."""

    verbatim = False


@dataclass
class Line:
    """Its parts are taken one by one, so that `finish` can report what nobody asked for."""

    place: Place
    source: str
    children: list["Line"] = field(default_factory=list)

    def parse(self) -> "Line":
        self._words: list[str] = []
        self._values: dict[str, str] = {}
        position = 0
        while position < len(self.source):
            match = _TOKEN.match(self.source, position)
            comment, key, token = match.groups()
            if comment:
                break
            if not token:
                raise self.error(f"{key}= has no value" if key else "a quote is not closed")
            if key in self._values:
                raise self.error(f"{key}= is given twice")
            if key:
                self._values[key] = self._unquoted(token)
            else:
                self._words.append(self._unquoted(token))
            position = match.end()
        self.keyword = self.word("a keyword")
        return self

    def _unquoted(self, token: str) -> str:
        if token[0] not in "\"'":
            return token
        verbatim = token[0] == "'"
        text = Quoted(po.unquote(self.place, po.quote(token[1:-1]) if verbatim else token))
        text.verbatim = verbatim
        return text

    def error(self, reason: str) -> ToolError:
        return ToolError(self.place, reason)

    def word(self, what: str) -> str:
        if not self._words or isinstance(self._words[0], Quoted):
            raise self.error(f"expected {what}")
        return self._words.pop(0)

    def optional_text(self) -> Quoted | None:
        return self._words.pop(0) if self._words and isinstance(self._words[0], Quoted) else None

    def text(self, what: str) -> Quoted:
        if (text := self.optional_text()) is None:
            raise self.error(f"expected {what} in quotes")
        return text

    def rest(self) -> list[str]:
        words, self._words = self._words, []
        return words

    def flag(self, name: str) -> bool:
        if found := name in self._words:
            self._words.remove(name)
        return found

    def value(self, key: str, required: bool = False) -> str | None:
        if required and key not in self._values:
            raise self.error(f"{self.keyword} needs {key}=")
        return self._values.pop(key, None)

    def take(self, *keywords: str) -> list["Line"]:
        """Removes the children that start with these keywords."""
        taken = [child for child in self.children if child.keyword in keywords]
        self.children = [child for child in self.children if child.keyword not in keywords]
        return taken

    def take_all(self) -> list["Line"]:
        taken, self.children = self.children, []
        return taken

    def finish(self) -> None:
        if leftover := [*map(repr, self._words), *(f"{key}=" for key in self._values)]:
            raise self.error(f"{self.keyword} does not take {leftover[0]}")
        if self.children:
            raise self.children[0].error(f"{self.children[0].keyword} does not belong under {self.keyword}")


def _joined_lines(path: Path) -> Iterator[tuple[Place, str]]:
    """A line that ends with a backslash goes on in the next."""
    lines = iter(read_lines(path))
    for place, text in lines:
        while text.endswith("\\"):
            text = text[:-1] + next(lines, (place, ""))[1]
        yield place, text


def _read_tree(path: Path) -> list[Line]:
    top = Line(Place(path, 0), "")
    open_lines = [(-1, top)]
    for place, text in _joined_lines(path):
        source = text.strip()
        if not source or source.startswith("#"):
            continue
        indent = len(text) - len(text.lstrip())
        if "\t" in text[:indent]:
            raise ToolError(place, "indent with spaces")
        while open_lines[-1][0] >= indent:
            if (closed := open_lines.pop()[0]) > indent > open_lines[-1][0]:
                raise ToolError(place, f"the indent is {indent}, but that of the line's neighbour is {closed}")
        line = Line(place, source)
        open_lines[-1][1].children.append(line)
        open_lines.append((indent, line))
    return top.children


class Source:
    """A file with all that it includes, and with every `for` unrolled."""

    def __init__(self, path: Path):
        self.files: list[Path] = []
        self.root = Line(Place(path, 1), "file").parse()
        self.root.children = list(self._include(path, {}, ()))

    def _include(self, path: Path, names: dict[str, str], parents: tuple[Path, ...]) -> Iterator[Line]:
        self.files.append(path)
        return self._expand(_read_tree(path), names, (*parents, path.resolve()))

    def _expand(self, lines: list[Line], names: dict[str, str], parents: tuple[Path, ...]) -> Iterator[Line]:
        for original in lines:
            source = re.sub(r"\{(\w+)\}", lambda match: names.get(match[1], match[0]), original.source)
            line = Line(original.place, source).parse()
            if line.keyword == "include":
                path = line.place.path.parent / line.text("a file")
                line.children = [child.parse() for child in original.children]
                line.finish()
                if not path.is_file() or path.resolve() in parents:
                    raise line.error(f"{path} is missing, or includes itself")
                yield from self._include(path, names, parents)
            elif line.keyword == "for":
                for values in _rounds(line):
                    yield from self._expand(original.children, names | values, parents)
            else:
                line.children = list(self._expand(original.children, names, parents))
                yield line


def _rounds(line: Line) -> list[dict[str, str]]:
    """`for A B in 1 2 3 4` has the rounds A=1 B=2 and A=3 B=4."""
    words = line.rest()
    line.finish()
    count = words.index("in") if "in" in words else 0
    values = words[count + 1 :]
    if not count or len(values) % count:
        raise line.error("expected: for NAMES in VALUES, with as many values for each name")
    return [dict(zip(words, values[start : start + count])) for start in range(0, len(values), count)]
