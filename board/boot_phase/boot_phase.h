// The board's boot phase: it brings up the devices and then hands the machine to the post manager.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS BootPhaseEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
