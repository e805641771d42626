// Gives the text console the glyphs that the platform's font lacks: Cyrillic, CJK, frames and arrows.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS ConsoleFontEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
