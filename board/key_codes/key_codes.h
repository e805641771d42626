// The key-code protocol, on top of the console's extended text input.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS KeyCodesEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
