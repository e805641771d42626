"""A form set as the compiler holds it between reading and writing."""

import zlib
from dataclasses import dataclass, field
from enum import Enum, auto

from tools.common import Place, ToolError
from tools.forms.contract import Contracts, Member
from tools.translations import Text

LIST_KEY = 0xFFFF  # the key of a row that the driver repeats for each entry of a list
# A question's id comes from what it is: its setting, or the form it opens, or its kind, form and prompt. The Pinboard
# names questions by their ids, so adding or removing a question must leave the others' ids alone, across an update
# too. Ids below this one are for the source to give (question-id=), when two questions would otherwise share one.
FIRST_AUTOMATIC_QUESTION_ID = 0x1000
_LAST_QUESTION_ID = 0xFFFE


@dataclass(eq=False)
class Field:
    store: "Store"
    name: str
    offset: int
    size: int
    type: str | None = None  # in C++; None for a part of the store's contract
    choices: dict[str, int] = field(default_factory=dict)
    question_id: int | None = None  # of the first question that edits it


class Route(Enum):
    DIRECT = auto()  # the driver reads and writes the variable itself
    ROUTED = auto()  # through the config access of the forms' owner
    MIRROR = auto()  # read directly, but open to the browser callback like a routed one


@dataclass
class Special:
    """Makes the driver handle the rows that are keyed by a store."""

    kind: int = 0
    starts_file: bool = False  # the firmware file that has the store's GUID
    paths: str = ""
    asks_owner: bool = False


@dataclass(eq=False)
class Store:
    place: Place
    identifier: str
    name: str
    guid: str
    id: int
    attributes: int
    index: int | None = None  # in the driver's variable list
    route: Route = Route.DIRECT
    read_only: bool = False
    cache_only: bool = False
    external: bool = False  # somebody else creates the variable
    special: Special | None = None
    contract: str | None = None
    members: list[Member] = field(default_factory=list)  # the contract's
    fields: dict[str, Field] = field(default_factory=dict)
    free: list[range] = field(default_factory=list)
    defaults: bytearray = field(default_factory=bytearray)

    @property
    def size(self) -> int:
        return len(self.defaults)

    @property
    def own_fields(self) -> list[Field]:
        return [part for part in self.fields.values() if part.type]

    @property
    def signature(self) -> int:
        """Changes when a stored copy no longer matches the layout."""
        return zlib.crc32(repr([(part.name, part.offset, part.size) for part in self.own_fields]).encode())

    def add_field(self, place: Place, name: str, size: int, cpp_type: str) -> Field:
        """Takes the first free room that the contract leaves; a store without one grows."""
        if not name.isidentifier() or name.lower() in map(str.lower, self.fields):
            raise ToolError(place, f"{self.identifier} has no field {name}, and cannot get one of that name")
        if self.contract:
            position = next((i for i, room in enumerate(self.free) if len(room) >= size), None)
            if position is None:
                raise ToolError(place, f"{self.identifier} has no room for {name}")
            offset = self.free[position].start
            self.free[position] = self.free[position][size:]
        else:
            offset = self.size
            self.defaults += bytes(size)
        self.fields[name] = Field(self, name, offset, size, cpp_type)
        return self.fields[name]

    def set_default(self, part: Field, data: bytes) -> None:
        self.defaults[part.offset : part.offset + part.size] = data.ljust(part.size, b"\0")


@dataclass
class Condition:
    """Either an expression's source, or a key by which the driver recognises a row of a special store."""

    place: Place
    keyword: str
    source: str = ""
    message: Text | None = None
    store: Store | None = None
    key: int = 0


@dataclass
class Option:
    name: str
    text: Text
    value: int
    conditions: list[Condition] = field(default_factory=list)


@dataclass
class Statement:
    place: Place
    kind: str  # the keyword
    prompt: Text
    help: Text
    conditions: list[Condition]  # outermost first
    question_id: int = 0
    storage: Field | None = None
    second_text: Text | None = None
    target: str | None = None  # the name of the form that it leads to
    options: list[Option] = field(default_factory=list)
    checks: list[Condition] = field(default_factory=list)
    default: int | None = None
    factory_default: int | None = None
    minimum: int = 0
    maximum: int = 0
    step: int = 1
    hexadecimal: bool = False
    needs_reset: bool = False
    interactive: bool = False
    read_only: bool = False
    refresh_seconds: int = 0


@dataclass
class Form:
    name: str
    id: int
    title: Text
    depth: int
    statements: list[Statement] = field(default_factory=list)


@dataclass
class FormSet:
    guid: str
    title: Text
    help: Text
    form_class: int
    subclass: int
    contracts: Contracts
    texts: list[Text]
    empty_text: Text
    default_names: tuple[Text, Text]
    stores: dict[str, Store] = field(default_factory=dict)
    forms: dict[str, Form] = field(default_factory=dict)
    question_names: dict[str, int] = field(default_factory=dict)
    text_names: dict[str, Text] = field(default_factory=dict)
    question_owners: dict[int, tuple[str, Place]] = field(default_factory=dict)  # each id's question, for errors
    identities: dict[str, int] = field(default_factory=dict)  # how many questions are known by each

    @property
    def ordered_forms(self) -> list[Form]:
        """The first form, then those it leads to, and so on: the order of the driver's pages."""
        return sorted(self.forms.values(), key=lambda form: form.depth)

    def question_id(self, identity: str, place: Place, fixed: int | None = None) -> int:
        """The id of the question that `identity` describes, or the `fixed` one. A second question with the same
        identity, such as the same setting on a second page, is told apart by its count."""
        count = self.identities[identity] = self.identities.get(identity, 0) + 1
        if count > 1:
            identity = f"{identity} #{count}"
        span = _LAST_QUESTION_ID - FIRST_AUTOMATIC_QUESTION_ID + 1
        question_id = fixed or FIRST_AUTOMATIC_QUESTION_ID + zlib.crc32(identity.encode()) % span
        if owner := self.question_owners.get(question_id):
            raise ToolError(
                place,
                f"the question id {question_id:#06x} is that of {owner[0]!r} at {owner[1]} too; give this question "
                f"an id of its own with question-id=, below {FIRST_AUTOMATIC_QUESTION_ID:#06x}",
            )
        self.question_owners[question_id] = identity, place
        return question_id

    def find_field(self, path: str) -> Field | None:
        store, _, name = path.partition(".")
        return self.stores[store].fields.get(name) if store in self.stores else None
