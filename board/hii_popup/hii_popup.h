// The HII popup for other drivers, drawn by the post manager: graphical while setup runs, on the text screen before.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS HiiPopupEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
