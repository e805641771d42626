// Shows how a driver reports its health to setup. It manages a make-believe controller with one device, which needs
// a repair after every start.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS SampleHealthEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
