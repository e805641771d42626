// The board's on-screen keypad: digits for numbers, a small keyboard for texts. It offers itself as an input panel,
// which the setup shows in a window; the keys it types reach the setup among the keyboard's.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS KeypadEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
