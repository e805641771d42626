"""Numbers and GUIDs as a source writes them: as literals, or by a name from a contract header."""

import uuid

from tools.forms.contract import Contracts
from tools.forms.syntax import Line

WIDTHS = (1, 2, 4, 8)
U16 = range(1 << 16)

_KNOWN_GUIDS = {"Global": "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"}


def width_range(size: int, signed: bool = False) -> range:
    count = 1 << 8 * size
    return range(-count // 2, count // 2) if signed else range(count)


def narrowest_width(line: Line, lowest: int, highest: int) -> int:
    for size in WIDTHS:
        if lowest in (values := width_range(size, lowest < 0)) and highest in values:
            return size
    raise line.error("the values do not fit 64 bits")


def to_number(line: Line, contracts: Contracts, word: str, allowed: range | None = None) -> int:
    try:
        value = int(str(contracts.constants.get(word, word)), 0)
    except ValueError:
        raise line.error(f"{word} is neither a number nor a known constant") from None
    if allowed is not None and value not in allowed:
        raise line.error(f"{word} is not between {allowed.start} and {allowed.stop - 1}")
    return value


def to_guid(line: Line, contracts: Contracts, word: str) -> str:
    try:
        return str(uuid.UUID(str(contracts.constants.get(word) or _KNOWN_GUIDS.get(word, word)))).upper()
    except ValueError:
        raise line.error(f"{word} is neither a GUID nor a known constant") from None
