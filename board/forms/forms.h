// The owner of the board's forms: it creates their stores, publishes them, and answers the browser's callbacks.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS FormsEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
