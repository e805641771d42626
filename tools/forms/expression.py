"""Compiles a condition, which has the syntax of a Python expression, into IFR's postfix form."""

import ast
import struct
from collections.abc import Callable

from tools.common import ToolError
from tools.forms.model import Condition, Field, FormSet
from tools.forms.opcodes import Op, op, scope, words
from tools.forms.values import U16, WIDTHS

_OPERATORS = {
    ast.And: Op.AND, ast.Or: Op.OR,
    ast.Gt: Op.GREATER_THAN, ast.GtE: Op.GREATER_EQUAL, ast.Lt: Op.LESS_THAN, ast.LtE: Op.LESS_EQUAL,
    ast.BitAnd: Op.BITWISE_AND, ast.BitOr: Op.BITWISE_OR,
    ast.Add: Op.ADD, ast.Sub: Op.SUBTRACT, ast.Mult: Op.MULTIPLY, ast.Div: Op.DIVIDE, ast.Mod: Op.MODULO,
}  # fmt: skip
_LONGEST_VALUE_LIST = 60  # what one opcode has room for


class Expression:
    def __init__(self, condition: Condition, form_set: FormSet, question_of: Callable[[Field], int]):
        self._condition = condition
        self._form_set = form_set
        self._question_of = question_of

    def encode(self) -> bytes:
        opcodes = self._key_test() if self._condition.store else self._truth(self._parse())
        return opcodes[0] if len(opcodes) == 1 else scope(*opcodes)

    def _error(self, reason: str) -> ToolError:
        return ToolError(self._condition.place, reason)

    def _parse(self) -> ast.expr:
        try:
            return ast.parse(self._condition.source, mode="eval").body
        except SyntaxError:
            raise self._error("this is not an expression") from None

    def _key_test(self) -> list[bytes]:
        store = self._condition.store
        first = next((field for field in store.fields.values() if (field.offset, field.size) == (0, 2)), None)
        if not first:
            raise self._error(f"{store.identifier} must start with a u16 field")
        return [op(Op.EQ_ID_VAL, words(self._question_of(first), self._condition.key))]

    def _truth(self, node: ast.expr) -> list[bytes]:
        match node:
            case ast.Constant(value=bool(value)):
                return [op(Op.TRUE if value else Op.FALSE)]
            case ast.UnaryOp(op=ast.Not()):
                return [*self._truth(node.operand), op(Op.NOT)]
            case ast.BoolOp(values=[first, *others]):
                joiner = op(_OPERATORS[type(node.op)])
                return self._truth(first) + [code for other in others for code in (*self._truth(other), joiner)]
            case ast.Compare(ops=[ast.In() | ast.NotIn() as test], comparators=[ast.List() | ast.Tuple() as values]):
                return self._is_one_of(node.left, values.elts, negated=isinstance(test, ast.NotIn))
            case ast.Compare(ops=[ast.Eq() | ast.NotEq() as test], comparators=[right]):
                return self._is_one_of(node.left, [right], negated=isinstance(test, ast.NotEq))
            case ast.Compare(ops=[test], comparators=[right]) if type(test) in _OPERATORS:
                return self._compare(node.left, _OPERATORS[type(test)], right)
        return self._is_one_of(node, [ast.Constant(0)], negated=True)

    def _is_one_of(self, left: ast.expr, candidates: list[ast.expr], negated: bool) -> list[bytes]:
        if not candidates:
            raise self._error("the list is empty")
        field = self._field(left)
        values = [self._constant(candidate, field) for candidate in candidates]
        short = all(value is not None and value in U16 for value in values) and len(values) <= _LONGEST_VALUE_LIST
        # The short forms on a special store are how the driver recognises its own rows, so they are kept for those.
        if field and short and not self._is_special(field):
            question = self._question_of(field)
            listed = op(Op.EQ_ID_VAL_LIST, words(question, len(values), *values))
            opcodes = [listed if len(values) > 1 else op(Op.EQ_ID_VAL, words(question, *values))]
        else:
            opcodes = self._compare(left, Op.EQUAL, candidates[0])
            for candidate in candidates[1:]:
                opcodes += [*self._compare(left, Op.EQUAL, candidate), op(Op.OR)]
        return opcodes + [op(Op.NOT)] * negated

    def _is_special(self, field: Field) -> bool:
        return any(store.special and store.guid == field.store.guid for store in self._form_set.stores.values())

    def _compare(self, left: ast.expr, code: Op, right: ast.expr) -> list[bytes]:
        return [*self._number(left, self._field(right)), *self._number(right, self._field(left)), op(code)]

    def _number(self, node: ast.expr, compared_with: Field | None = None) -> list[bytes]:
        if isinstance(node, ast.BinOp) and type(node.op) in _OPERATORS:
            return [*self._number(node.left), *self._number(node.right), op(_OPERATORS[type(node.op)])]
        if field := self._field(node):
            return [op(Op.QUESTION_REF1, words(self._question_of(field)))]
        if (value := self._constant(node, compared_with)) is not None:
            return [op(Op.UINT64, struct.pack("<Q", value))]
        raise self._error(f"{ast.unparse(node)} is not a setting, an option of the setting, or a number")

    def _field(self, node: ast.expr) -> Field | None:
        field = self._form_set.find_field(ast.unparse(node)) or self._byte_of_array(node)
        if field and field.size not in WIDTHS:
            raise self._error(f"{ast.unparse(node)} is not a number")
        return field

    def _byte_of_array(self, node: ast.expr) -> Field | None:
        match node:
            case ast.Subscript(value=array, slice=ast.Constant(value=int(index))):
                whole = self._form_set.find_field(ast.unparse(array))
                if whole and index < whole.size:
                    byte = Field(whole.store, f"{whole.name}[{index}]", whole.offset + index, 1)
                    return whole.store.fields.setdefault(byte.name, byte)
        return None

    def _constant(self, node: ast.expr, compared_with: Field | None) -> int | None:
        known = self._form_set.contracts.constants | (compared_with.choices if compared_with else {})
        value = node.value if isinstance(node, ast.Constant) else known.get(ast.unparse(node))
        return value if isinstance(value, int) and value < 1 << 64 else None
