// The function keys of the graphical setup.
#pragma once

#include "platform/protocols/key_code.h"

void DispatchSetupHotKey(const KEY_RECORD& Key);
