// A reset that a board driver has put off until the logo is on screen.
#pragma once

#include "platform/uefi/base.h"

struct PENDING_RESET_PROTOCOL {
  static constexpr EFI_GUID Guid{0x6CECD5BB, 0x28B5, 0x479A, {0x95, 0x32, 0x69, 0x9B, 0x9A, 0x09, 0x12, 0xDE}};

  uint8_t Pending;
  uint8_t ResetType;  ///< An EFI_RESET_TYPE.
};
