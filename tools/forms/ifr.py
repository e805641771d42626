"""Writes a form set as standard IFR."""

import struct

from tools.common import ToolError, guid_bytes
from tools.forms.expression import Expression
from tools.forms.model import Condition, Field, Form, FormSet, Option, Route, Statement, Store
from tools.forms.opcodes import Op, op, scope, words
from tools.forms.values import WIDTHS, width_range

_PLATFORM_SETUP_CLASS = guid_bytes("93039971-8545-4B04-B45E-32EB8326040E")
_EXTENSION_GUID = guid_bytes("0F0B1735-87A0-4193-B266-538C38AF48CE")
_EXTENSION_CLASS, _EXTENSION_SUBCLASS = 3, 4

_STANDARD_DEFAULTS = 0x00
_FACTORY_DEFAULTS = 0x20  # the id under which the driver looks for them

_READ_ONLY, _CALLBACK, _RESET_REQUIRED = 0x01, 0x04, 0x10
_OPTION_DEFAULT, _OPTION_FACTORY_DEFAULT = 0x10, 0x20
_CHECKBOX_DEFAULT, _CHECKBOX_FACTORY_DEFAULT = 0x01, 0x02
_SIGNED, _UNSIGNED, _HEXADECIMAL = 0x00, 0x10, 0x20
_TYPE_BOOLEAN = 4
_STORED_IN_CLOCK = 0x10
_UNIQUE_SET = 0x01
_NO_STORAGE = (0, 0xFFFF)

_CONDITIONS = {
    "hide-if": Op.SUPPRESS_IF,
    "gray-if": Op.GRAY_OUT_IF,
    "disable-if": Op.DISABLE_IF,
    "reject-if": Op.INCONSISTENT_IF,
    "refuse-save-if": Op.NO_SUBMIT_IF,
}


def encode(form_set: FormSet) -> bytes:
    return _Encoder(form_set).encode()


def _value(number: int, size: int) -> bytes:
    return number.to_bytes(size, "little", signed=number < 0)


def _declaration(store: Store) -> bytes:
    name = store.name.encode("ascii") + b"\0"
    if store.route == Route.DIRECT:
        fields = struct.pack("<H16sIH", store.id, guid_bytes(store.guid), store.attributes, store.size)
        return op(Op.VARSTORE_EFI, fields + name)
    return op(Op.VARSTORE, guid_bytes(store.guid) + words(store.id, store.size) + name)


class _Encoder:
    def __init__(self, form_set: FormSet):
        self._form_set = form_set
        self._hidden: list[Statement] = []

    def encode(self) -> bytes:
        form_set = self._form_set
        forms = form_set.ordered_forms
        bodies = [b"".join(map(self._statement, form.statements)) for form in forms]
        bodies[0] += b"".join(map(self._statement, self._hidden))
        head = guid_bytes(form_set.guid) + words(form_set.title.id, form_set.help.id) + b"\1" + _PLATFORM_SETUP_CLASS
        default_stores = zip(form_set.default_names, (_STANDARD_DEFAULTS, _FACTORY_DEFAULTS))
        return scope(
            op(Op.FORM_SET, head),
            op(Op.GUID, _EXTENSION_GUID + struct.pack("<BH", _EXTENSION_CLASS, form_set.form_class)),
            op(Op.GUID, _EXTENSION_GUID + struct.pack("<BH", _EXTENSION_SUBCLASS, form_set.subclass)),
            *(op(Op.DEFAULT_STORE, words(name.id, default_id)) for name, default_id in default_stores),
            *(_declaration(store) for store in form_set.stores.values() if store.size),
            *(scope(op(Op.FORM, words(form.id, form.title.id)), body) for form, body in zip(forms, bodies)),
        )

    def _question_of(self, field: Field) -> int:
        """A condition can only read a question, so a field that has none gets a hidden one."""
        if not field.question_id:
            place, empty = field.store.place, self._form_set.empty_text
            field.question_id = self._form_set.question_id(f"{field.store.identifier}.{field.name}", place)
            always = [Condition(place, "hide-if", "True")]
            highest = width_range(field.size).stop - 1
            self._hidden.append(
                Statement(place, "number", empty, empty, always, field.question_id, field, maximum=highest)
            )
        return field.question_id

    def _under(self, conditions: list[Condition], body: bytes = b"") -> bytes:
        """Each row gets conditions of its own, so that the driver never takes a neighbour's key for the row's."""
        for condition in reversed(conditions):
            opener = op(_CONDITIONS[condition.keyword], words(condition.message.id) if condition.message else b"")
            body = scope(opener, Expression(condition, self._form_set, self._question_of).encode(), body)
        return body

    def _statement(self, statement: Statement) -> bytes:
        """Every row has a scope, if only an empty one: the driver tells rows apart by counting what is in scopes."""
        contents = [self._option(statement, option) for option in statement.options]
        contents += self._defaults(statement)
        if statement.refresh_seconds:
            contents.append(op(Op.REFRESH, bytes([statement.refresh_seconds])))
        contents += [self._under([check]) for check in statement.checks]
        return self._under(statement.conditions, scope(self._opener(statement), *contents))

    def _opener(self, statement: Statement) -> bytes:
        texts = words(statement.prompt.id, statement.help.id)
        question = texts + self._question_header(statement)
        match statement.kind:
            case "subtitle":
                return op(Op.SUBTITLE, texts + b"\0")
            case "text":
                return op(Op.TEXT, texts + words((statement.second_text or self._form_set.empty_text).id))
            case "reset-button":
                return op(Op.RESET_BUTTON, texts + words(_STANDARD_DEFAULTS))
            case "menu" | "link" | "row" | "command":
                return op(Op.REF, question + words(self._target(statement).id))
            case "action":
                return op(Op.ACTION, question + words(0))
            case "date" | "time":
                return op(Op[statement.kind.upper()], question + bytes([_STORED_IN_CLOCK]))
            case "toggle":
                flags = _CHECKBOX_DEFAULT * statement.default | _CHECKBOX_FACTORY_DEFAULT * statement.factory_default
                return op(Op.CHECKBOX, question + bytes([flags]))
            case "choice":
                values = [option.value for option in statement.options]
                return op(Op.ONE_OF, question + self._range(statement, min(values), max(values), 0))
            case "number":
                return op(
                    Op.NUMERIC, question + self._range(statement, statement.minimum, statement.maximum, statement.step)
                )
            case "ordered-list":
                return op(Op.ORDERED_LIST, question + bytes([len(statement.options), _UNIQUE_SET]))
            case "string":
                return op(Op.STRING, question + bytes([statement.minimum, statement.maximum, 0]))
            case "password":
                return op(Op.PASSWORD, question + words(statement.minimum, statement.maximum))
        raise AssertionError(statement.kind)

    def _target(self, statement: Statement) -> Form:
        if statement.target not in self._form_set.forms:
            raise ToolError(statement.place, f"there is no form {statement.target}")
        return self._form_set.forms[statement.target]

    @staticmethod
    def _question_header(statement: Statement) -> bytes:
        field = statement.storage
        flags = (
            _READ_ONLY * statement.read_only
            | _CALLBACK * statement.interactive
            | _RESET_REQUIRED * statement.needs_reset
        )
        return words(statement.question_id, *((field.store.id, field.offset) if field else _NO_STORAGE)) + bytes(
            [flags]
        )

    @staticmethod
    def _range(statement: Statement, *limits: int) -> bytes:
        size = statement.storage.size
        display = _SIGNED if statement.minimum < 0 else _HEXADECIMAL if statement.hexadecimal else _UNSIGNED
        return bytes([display | WIDTHS.index(size)]) + b"".join(_value(limit, size) for limit in limits)

    def _option(self, statement: Statement, option: Option) -> bytes:
        size = 1 if statement.kind == "ordered-list" else statement.storage.size
        value_type = WIDTHS.index(size)
        flags = value_type
        flags |= _OPTION_DEFAULT * (option.value == statement.default)
        flags |= _OPTION_FACTORY_DEFAULT * (option.value == statement.factory_default)
        fields = words(option.text.id) + bytes([flags, value_type]) + _value(option.value, size)
        return self._under(option.conditions, op(Op.ONE_OF_OPTION, fields))

    @staticmethod
    def _defaults(statement: Statement) -> list[bytes]:
        if statement.default is None:
            return []
        size = statement.storage.size
        value_type = _TYPE_BOOLEAN if statement.kind == "toggle" else WIDTHS.index(size)
        defaults = ((_STANDARD_DEFAULTS, statement.default), (_FACTORY_DEFAULTS, statement.factory_default))
        return [op(Op.DEFAULT, words(store) + bytes([value_type]) + _value(value, size)) for store, value in defaults]
