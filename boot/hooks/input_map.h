// What keys and clicks mean in this platform's dialogs and setup, and the colours of its text screen.
#pragma once

#include "engine/hooks.h"
#include "platform/protocols/key_code.h"

InputAction MapKeyToAction(KEY_RECORD Key);
InputAction MapClickToAction(const CLICK_RECORD* Click);
void GetTextColors(TEXT_COLORS& Colors);
