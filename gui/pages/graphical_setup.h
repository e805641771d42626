// One run of the graphical setup. Its entry, RunGraphicalSetup, is declared in boot/front_end.h.
#pragma once

#include "platform/uefi/base.h"

// Builds the engine's tables and the permanent pages if this run has none yet, and shows the start page.
EFI_STATUS EnterAdvancedSetup();
