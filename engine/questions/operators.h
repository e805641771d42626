// The IFR operators that need nothing but their operands. Each function pops the operands of an opcode that it knows
// and gives the result; for any other opcode it leaves the stack alone and gives nothing.
#pragma once

#include "engine/forms/opcodes.h"
#include "engine/questions/expression_value.h"

// Integer constants, comparisons and arithmetic: what conditions and value expressions have in common.
std::optional<EXPRESSION_VALUE> ApplyNumberOperator(ConstOpcode Opcode, ExpressionStack& Stack);
// Truth values, the named constants and the conditional.
std::optional<EXPRESSION_VALUE> ApplyLogicOperator(ConstOpcode Opcode, ExpressionStack& Stack);
// String operations and conversions.
std::optional<EXPRESSION_VALUE> ApplyStringOperator(ConstOpcode Opcode, ExpressionStack& Stack);
