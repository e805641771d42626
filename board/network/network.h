// Gives each network adapter what the internet update needs and the platform's stack lacks: IP over a PPPoE session,
// and the mark of an adapter that can take a fixed address.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS NetworkEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
