// The flash driver: checks a firmware image and writes it to the code flash.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS FlashDriverEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
