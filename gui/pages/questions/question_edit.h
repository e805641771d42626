// Where a choice on the screen becomes a value in the cache, and the owning driver hears of it.
#pragma once

#include "boot/setup/shown_control.h"
#include "gui/toolkit/values/control_value.h"

// Stores the value, or follows the link. The control is a copy, since its row may be rebuilt meanwhile.
void ActivateQuestion(SHOWN_CONTROL Control, const ControlValue& Chosen);

// Has every screen speak the language that the cache now holds.
void FollowCachedLanguage();
