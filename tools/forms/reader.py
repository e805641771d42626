"""Reads a source's lines into the model of its form set."""

import re
import zlib
from collections.abc import Iterator
from dataclasses import replace
from pathlib import Path

from tools import hii, translations
from tools.forms.contract import Contracts
from tools.forms.model import FIRST_AUTOMATIC_QUESTION_ID, LIST_KEY, Condition, Field, Form, FormSet, Option, Statement, Store
from tools.forms.stores import read_store
from tools.forms.syntax import Line, Quoted
from tools.forms.values import U16, WIDTHS, narrowest_width, to_guid, to_number, width_range
from tools.translations import Text

_FIRST_AUTOMATIC_FORM_ID = 20000  # clear of the ids to which the driver gives a meaning
_LAST_FORM_ID = 0xFFFE
_SEPARATOR = ":--:"
_CONDITIONS = ("hide-if", "gray-if", "disable-if")
_CHECKS = ("reject-if", "refuse-save-if")
_SWITCH_VALUES = {"off": 0, "on": 1}
_SERIES_VALUE = re.compile(r"\{(?:/(10*))?\}")


def read_form_set(root: Line) -> FormSet:
    return _Reader(root).form_set


class _Reader:
    def __init__(self, root: Line):
        self.contracts = Contracts()
        self._texts = [Text(root.place, "English", id=hii.LANGUAGE_NAME_ID, notes=("This language's own name.",))]
        self._shared_texts: dict[tuple, Text] = {}
        self._named_options: dict[str, list[Option]] = {}

        for line in root.take("use"):
            self._read_use(line)
        self.form_set = self._read_head(root)
        for line in root.take("store"):
            store = read_store(line, self.form_set)
            self.form_set.stores[store.identifier] = store
        for line in root.take("options"):
            self._define(self._named_options, line, line.word("a name"), self._read_options(line, {}))
            line.finish()
        for line in root.take("form"):
            self._read_form(line, line.word("the form's name"), line.text("a title"), depth=0)
            line.finish()
        root.finish()
        if not self.form_set.forms:
            raise root.error("there is no form")
        translations.assign_ids(self._texts)

    def _read_use(self, line: Line) -> None:
        header = line.text("a header")
        line.finish()
        if not Path(header).is_file():
            raise line.error(f"there is no {header}")
        self.contracts.read(header)

    def _read_head(self, root: Line) -> FormSet:
        if len(lines := root.take("formset")) != 1:
            raise (lines[-1] if lines else root).error("there must be exactly one formset")
        line = lines[0]
        form_set = FormSet(
            title=self._text(line, line.text("a title")),
            help=self._help(line),
            guid=to_guid(line, self.contracts, line.value("guid", required=True)),
            form_class=self._number(line, "class", U16, 0),
            subclass=self._number(line, "subclass", U16, 0),
            contracts=self.contracts,
            texts=self._texts,
            empty_text=self._text(line, ""),
            default_names=(self._text(line, "Standard defaults"), self._text(line, "Factory defaults")),
        )
        line.finish()
        return form_set

    # Small parts

    def _number(self, line: Line, key: str, allowed: range | None, default: int | None = None) -> int | None:
        word = line.value(key)
        return default if word is None else to_number(line, self.contracts, word, allowed)

    @staticmethod
    def _define(names: dict, line: Line, name: str, value) -> None:
        if not name.isidentifier() or name in names:
            raise line.error(f"{name} is not a name, or is taken")
        names[name] = value

    def _text(self, line: Line, words: str, fixed_id: int | None = None, name: str | None = None) -> Text:
        """Equal texts share a string, unless a fixed id or a name sets one apart."""
        text = Text(line.place, str(words), id=fixed_id, verbatim=getattr(words, "verbatim", False))
        if name:
            self._define(self.form_set.text_names, line, name, text)
        elif fixed_id is None:
            if (shared := self._shared_texts.setdefault((text.english, text.verbatim), text)) is not text:
                return shared
        self._texts.append(text)
        return text

    def _help(self, line: Line) -> Text:
        """Several help lines are joined with a blank."""
        parts = []
        for child in line.take("help"):
            parts.append(child.text("the help"))
            child.finish()
        return self._text(line, " ".join(parts))

    def _condition(self, line: Line) -> Condition:
        message = self._text(line, line.text("a message")) if line.keyword in _CHECKS else None
        return Condition(line.place, line.keyword, " ".join(line.rest()), message)

    def _store(self, line: Line, name: str) -> Store:
        if name not in self.form_set.stores:
            raise line.error(f"there is no store {name}")
        return self.form_set.stores[name]

    def _keyed(self, line: Line, name: str, key: int) -> Condition:
        store = self._store(line, name)
        if not any(other.special and other.guid == store.guid for other in self.form_set.stores.values()):
            raise line.error(f"{name} is not a special store")
        return Condition(line.place, "hide-if", store=store, key=key)

    # Forms

    def _read_form(self, line: Line, name: str, title: Quoted, depth: int) -> None:
        forms = self.form_set.forms
        # Like a question's, a form's id stays when forms are added elsewhere: the Pinboard names the form too.
        span = _LAST_FORM_ID - _FIRST_AUTOMATIC_FORM_ID + 1
        form_id = self._number(line, "id", U16[1:], _FIRST_AUTOMATIC_FORM_ID + zlib.crc32(name.encode()) % span)
        if twin := next((other for other in forms.values() if other.id == form_id), None):
            raise line.error(f"the form {twin.name} has the same id; give one of them an id= of its own")
        form = Form(name, form_id, self._text(line, title), depth)
        self._define(forms, line, name, form)
        form.statements = list(self._read_block(line, form, []))

    def _read_block(self, block: Line, form: Form, conditions: list[Condition]) -> Iterator[Statement]:
        for line in block.take_all():
            if line.keyword in _CONDITIONS:
                if not line.children:
                    raise line.error(f"nothing is indented under this {line.keyword}")
                yield from self._read_block(line, form, [*conditions, self._condition(line)])
            elif line.keyword == "each":
                yield from self._read_block(
                    line, form, [self._keyed(line, line.word("a store"), LIST_KEY), *conditions]
                )
            elif read := getattr(self, "_read_" + line.keyword.replace("-", "_") + "_line", None):
                statement = Statement(line.place, line.keyword, None, self._help(line), list(conditions))
                read(line, statement, form)
                yield statement
            else:
                raise line.error(f"a form cannot hold {line.keyword}")
            line.finish()

    # Statements: _read_KEYWORD_line reads each.

    def _prompt(self, line: Line, statement: Statement) -> Quoted:
        words = line.text("a prompt")
        statement.prompt = self._text(line, words, self._number(line, "prompt-id", U16))
        return words

    def _read_subtitle_line(self, line: Line, statement: Statement, form: Form) -> None:
        self._prompt(line, statement)

    def _read_separator_line(self, line: Line, statement: Statement, form: Form) -> None:
        statement.kind, statement.prompt = "text", self._text(line, _SEPARATOR)

    def _read_text_line(self, line: Line, statement: Statement, form: Form) -> None:
        self._prompt(line, statement)
        statement.second_text = self._text(line, line.optional_text() or "", name=line.value("text-name"))

    def _read_reset_button_line(self, line: Line, statement: Statement, form: Form) -> None:
        self._prompt(line, statement)

    def _question(
        self, line: Line, statement: Statement, form: Form, identity: str | None = None, name: str | None = None
    ) -> Quoted:
        """What every question has. The identity says which question this is, whatever stands around it; without
        one, its kind, form, list and prompt do."""
        prompt = self._prompt(line, statement)
        fixed = self._number(line, "question-id", range(1, FIRST_AUTOMATIC_QUESTION_ID))
        lists = " ".join(condition.store.identifier for condition in statement.conditions if condition.store)
        identity = identity or f"{line.keyword} {form.name} {lists} {prompt}"
        statement.question_id = self.form_set.question_id(identity, line.place, fixed)
        if name := name or line.value("name"):
            self._define(self.form_set.question_names, line, name, statement.question_id)
        statement.interactive = line.flag("interactive")
        statement.read_only = line.flag("read-only")
        statement.refresh_seconds = self._number(line, "refresh", range(256), 0)
        for child in line.take(*_CHECKS):
            statement.checks.append(self._condition(child))
            child.finish()
        return prompt

    def _read_menu_line(self, line: Line, statement: Statement, form: Form) -> None:
        statement.target = line.word("the form's name")
        prompt = self._question(line, statement, form, f"menu {statement.target}")
        self._read_form(line, statement.target, line.optional_text() or prompt, form.depth + 1)

    def _read_link_line(self, line: Line, statement: Statement, form: Form) -> None:
        statement.target = line.word("a form's name")
        self._question(line, statement, form, f"link {form.name} {statement.target}")

    def _read_row_line(self, line: Line, statement: Statement, form: Form, identity: str | None = None) -> None:
        statement.target = form.name
        self._question(line, statement, form, identity)

    def _read_command_line(self, line: Line, statement: Statement, form: Form) -> None:
        store = line.word("a special store")
        key = to_number(line, self.contracts, line.value("key", required=True), U16)
        statement.conditions.insert(0, self._keyed(line, store, key))
        self._read_row_line(line, statement, form, f"command {store} {key}")

    def _read_action_line(self, line: Line, statement: Statement, form: Form) -> None:
        name = line.word("the action's name")
        self._question(line, statement, form, f"action {name}", name)
        statement.interactive = True

    def _read_date_line(self, line: Line, statement: Statement, form: Form) -> None:
        self._question(line, statement, form)

    _read_time_line = _read_date_line

    # Questions with a stored value

    def _setting(self, line: Line, statement: Statement, form: Form) -> str:
        path = line.word("a setting, as Store.Field")
        self._question(line, statement, form, path)
        statement.needs_reset = not line.flag("no-reset")
        return path

    def _bind(self, line: Line, statement: Statement, path: str, size: int, cpp_type: str, exact=False) -> Field:
        """The setting's field, which is added to its store unless that has it already."""
        store, _, name = path.partition(".")
        field = self.form_set.find_field(path) or self._store(line, store).add_field(line.place, name, size, cpp_type)
        if field.size != size and (exact or field.size < size or field.size not in WIDTHS):
            raise line.error(f"{path} has {field.size} bytes, but this {line.keyword} needs {size}")
        field.question_id = field.question_id or statement.question_id
        statement.storage = field
        return field

    def _read_defaults(self, line: Line, statement: Statement, value_of) -> None:
        standard = line.value("default", required=True)
        statement.default = value_of(standard)
        statement.factory_default = value_of(line.value("factory") or standard)
        field = statement.storage
        field.store.set_default(field, statement.default.to_bytes(field.size, "little", signed=statement.minimum < 0))

    @staticmethod
    def _pick(line: Line, choices: dict[str, int], word: str) -> int:
        if word not in choices:
            raise line.error(f"{word} is not one of {', '.join(choices)}")
        return choices[word]

    def _read_toggle_line(self, line: Line, statement: Statement, form: Form) -> None:
        self._bind(line, statement, self._setting(line, statement, form), 1, "uint8_t", exact=True)
        self._read_defaults(line, statement, lambda word: self._pick(line, _SWITCH_VALUES, word))

    def _read_number_line(self, line: Line, statement: Statement, form: Form) -> None:
        path = self._setting(line, statement, form)
        lowest = statement.minimum = self._number(line, "min", None, 0)
        highest = statement.maximum = to_number(line, self.contracts, line.value("max", required=True))
        if lowest >= highest:
            raise line.error("min= is not below max=")
        size = narrowest_width(line, lowest, highest)
        statement.step = self._number(line, "step", range(highest - lowest + 1), 1)
        statement.hexadecimal = line.flag("hex")
        self._bind(line, statement, path, size, f"{'u' * (lowest >= 0)}int{8 * size}_t")
        allowed = range(lowest, highest + 1)
        self._read_defaults(line, statement, lambda word: to_number(line, self.contracts, word, allowed))

    def _read_choice_line(self, line: Line, statement: Statement, form: Form) -> None:
        path = self._setting(line, statement, form)
        known = self.form_set.find_field(path)
        statement.options = self._read_options(line, known.choices if known else {})
        choices = {option.name: option.value for option in statement.options}
        size = narrowest_width(line, 0, max(choices.values()))
        self._bind(line, statement, path, size, f"uint{8 * size}_t").choices.update(choices)
        self._read_defaults(line, statement, lambda word: self._pick(line, choices, word))

    def _read_slot_line(self, line: Line, statement: Statement, form: Form) -> None:
        """A choice whose options the driver fills in, on the pattern of the one that it has."""
        self._bind(line, statement, self._setting(line, statement, form), 2, "uint16_t", exact=True)
        statement.kind, statement.needs_reset = "choice", False
        statement.options = [Option("", self.form_set.empty_text, 0)]

    def _read_ordered_list_line(self, line: Line, statement: Statement, form: Form) -> None:
        path = self._setting(line, statement, form)
        statement.options = self._read_options(line, {}, first_value=1)
        values = [option.value for option in statement.options]
        if not all(0 < value < 256 for value in values):
            raise line.error("the values of an ordered list are 1 to 255")
        field = self._bind(line, statement, path, len(values), f"uint8_t[{len(values)}]", exact=True)
        field.store.set_default(field, bytes(values))

    def _read_string_line(self, line: Line, statement: Statement, form: Form) -> None:
        path = self._setting(line, statement, form)
        length = statement.maximum = to_number(line, self.contracts, line.value("max", required=True), range(1, 256))
        statement.minimum = self._number(line, "min", range(length + 1), 0)
        self._bind(line, statement, path, 2 * length, f"char16_t[{length}]", exact=True)

    _read_password_line = _read_string_line

    # Options

    def _read_options(self, owner: Line, known: dict[str, int], first_value: int = 0) -> list[Option]:
        options: list[Option] = []
        if name := owner.value("options"):
            if name not in self._named_options:
                raise owner.error(f"there are no options called {name}")
            options = [replace(o, value=known.get(o.name, o.value)) for o in self._named_options[name]]
        for line, conditions in self._option_lines(owner, []):
            if line.keyword == "series":
                added = self._read_series(line)
            else:
                added = [self._read_option(line, known, options[-1].value + 1 if options else first_value)]
            for option in added:
                if any(option.name == other.name or option.value == other.value for other in options):
                    raise line.error(f"the name or value of the option {option.name} is taken")
                options.append(replace(option, conditions=conditions))
            line.finish()
        if not options:
            raise owner.error(f"this {owner.keyword} has no option")
        return options

    def _option_lines(self, owner: Line, conditions: list[Condition]) -> Iterator[tuple[Line, list[Condition]]]:
        for line in owner.take("option", "series", "hide-if"):
            if line.keyword == "hide-if":
                yield from self._option_lines(line, [*conditions, self._condition(line)])
                line.finish()
            else:
                yield line, conditions

    def _read_option(self, line: Line, known: dict[str, int], next_value: int) -> Option:
        name = line.word("the option's name")
        text = self._text(line, line.text("the option's text"), name=line.value("text-name"))
        return Option(name, text, self._number(line, "value", width_range(8), known.get(name, next_value)))

    def _read_series(self, line: Line) -> list[Option]:
        """`series '{/1000} V' from=900 to=1500 step=25`: options whose names are their values."""
        pattern = line.text("a pattern")
        first, last = (to_number(line, self.contracts, line.value(key, required=True), U16) for key in ("from", "to"))

        def label(value: int) -> Quoted:
            def number(match: re.Match) -> str:
                divisor = match[1] or "1"
                return f"{value / int(divisor):.{len(divisor) - 1}f}"

            text = Quoted(_SERIES_VALUE.sub(number, pattern))
            text.verbatim = pattern.verbatim
            return text

        values = range(first, last + 1, self._number(line, "step", U16[1:], 1))
        return [Option(str(value), self._text(line, label(value)), value) for value in values]
