// Writes status codes and trace lines to the debug port.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS StatusCodesEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
