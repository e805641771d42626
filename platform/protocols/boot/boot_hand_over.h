// In the hand-over boot flow the board starts the operating system itself, from what it remembers of the last boot.
#pragma once

#include "platform/uefi/base.h"

struct BOOT_HAND_OVER_PROTOCOL {
  static constexpr EFI_GUID Guid{0x30CB7768, 0xECDE, 0x445A, {0xBA, 0xAC, 0x66, 0x54, 0x45, 0x09, 0x55, 0x22}};

  EFI_STATUS(EFIAPI* Launch)();
};
