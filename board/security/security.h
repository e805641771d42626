// The board's hash service, and what it can tell setup about its TPM and about secure boot.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS SecurityEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
