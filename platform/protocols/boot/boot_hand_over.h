// In the hand-over boot flow the board starts the operating system itself, from what it remembers of the last boot.
#pragma once

#include "platform/uefi/base.h"

struct BOOT_HAND_OVER_PROTOCOL {
  static constexpr EFI_GUID Guid = "30CB7768-ECDE-445A-BAAC-665445095522"_guid;

  EFI_STATUS(EFIAPI* Launch)();
};
