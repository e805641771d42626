// Drivers from option ROMs: the firmware defers them until the end of DXE, and the boot phase then starts them.
#pragma once

#include "platform/uefi/base.h"

namespace Board {

// Loads and starts what was deferred, so that an adapter's own driver is there when its device is connected.
void StartDeferredImages(EFI_HANDLE BootPhase);

}  // namespace Board
