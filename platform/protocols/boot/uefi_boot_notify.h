// Tells the board that a UEFI loader is about to start, and that it has come back.
#pragma once

#include "platform/uefi/base.h"

struct UEFI_BOOT_NOTIFY_PROTOCOL {
  static constexpr EFI_GUID Guid = "A33319B5-8EE1-45E0-8C9F-809F5B0902CC"_guid;

  void(EFIAPI* BeforeBoot)();
  void(EFIAPI* AfterBoot)();
};
