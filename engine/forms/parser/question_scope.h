// What a control takes from its own opcode and that opcode's scope: its flags, its refresh period and its defaults.
#pragma once

#include "engine/forms/opcodes.h"

// Control has its handle, its question and its condition.
void ScanQuestionScope(CONTROL_RECORD& Control);

// Bytes of storage. Unlike GetControlDataWidth it asks no option's condition, so it works before there are tables.
size_t GetDeclaredWidth(ConstOpcode Question);

CONTROL_TYPE GetCheckboxType(ConstOpcode CheckBox);
