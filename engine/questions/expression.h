// Evaluates IFR expressions on behalf of a control, whose page and form set give question ids their meaning.
#pragma once

#include "engine/forms/opcodes.h"
#include "engine/questions/expression_value.h"

// Start is a condition or a Value opcode; for any other opcode the result is undefined.
EFI_STATUS EvaluateExpression(const CONTROL_RECORD& Control, ConstOpcode Start, EXPRESSION_VALUE& Result);

// The smaller language of a form map's Read and Write, which can also get and set stores. First is the expression's
// own first opcode. Nothing when the result is undefined.
std::optional<EXPRESSION_VALUE> EvaluateValueExpression(ConstOpcode First, const CONTROL_RECORD& Control);

// The bytes to store for the question's first computed default; none when it cannot be computed.
Bytes EvaluateDefaultExpression(const CONTROL_RECORD& Control);
