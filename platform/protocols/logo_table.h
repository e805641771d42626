// Lets a driver that paints over the boot logo say so, so that the operating system does not try to keep it on screen.
#pragma once

#include "platform/uefi/base.h"

struct LOGO_TABLE_PROTOCOL {
  static constexpr EFI_GUID Guid{0x73905351, 0xEB4D, 0x4637, {0xA8, 0x3B, 0xD1, 0xBF, 0x6C, 0x1C, 0x48, 0xEB}};

  EFI_STATUS(EFIAPI* MarkNotDisplayed)();
};
