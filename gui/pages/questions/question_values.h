// What a question shows: its value, the limits of an edit, and whether it is usable.
#pragma once

#include "boot/setup/shown_control.h"
#include "gui/toolkit/values/control_value.h"

// VALUE_NONE for a control that has no value to show.
VALUE_TYPE GetQuestionValueType(const SHOWN_CONTROL& Control);

// A one-of gives the index of its option. One whose value is no option is corrected in the cache.
ControlValue GetShownValue(const SHOWN_CONTROL& Control);
ControlFormat GetQuestionFormat(const SHOWN_CONTROL& Control);
ITEM_STATE GetQuestionState(const CONTROL_RECORD& Control);
