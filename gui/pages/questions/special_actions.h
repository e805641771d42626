// The rows that setup carries out itself: boot override, the exit commands, driver health and the like.
#pragma once

#include "engine/forms/tables.h"

// True when that was all there is to do; otherwise the row goes on as a submenu, perhaps to a new destination.
bool HandleGuiSpecialQuestion(CONTROL_RECORD& Control);
