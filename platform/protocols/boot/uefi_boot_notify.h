// Tells the board that a UEFI loader is about to start, and that it has come back.
#pragma once

#include "platform/uefi/base.h"

struct UEFI_BOOT_NOTIFY_PROTOCOL {
  static constexpr EFI_GUID Guid{0xA33319B5, 0x8EE1, 0x45E0, {0x8C, 0x9F, 0x80, 0x9F, 0x5B, 0x09, 0x02, 0xCC}};

  void(EFIAPI* BeforeBoot)();
  void(EFIAPI* AfterBoot)();
};
