// Starts the Driver#### options.
#pragma once

#include "platform/uefi/base.h"

namespace Board {

// Starts the active options of "DriverOrder" in turn, and offers them the devices.
void StartDriverOptions(EFI_HANDLE Parent);

}  // namespace Board
