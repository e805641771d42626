// A reset that a board driver has put off until the logo is on screen.
#pragma once

#include "platform/uefi/base.h"

struct PENDING_RESET_PROTOCOL {
  static constexpr EFI_GUID Guid = "6CECD5BB-28B5-479A-9532-699B9A0912DE"_guid;

  uint8_t Pending;
  uint8_t ResetType;  ///< An EFI_RESET_TYPE.
};
