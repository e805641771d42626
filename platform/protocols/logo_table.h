// Lets a driver that paints over the boot logo say so, so that the operating system does not try to keep it on screen.
#pragma once

#include "platform/uefi/base.h"

struct LOGO_TABLE_PROTOCOL {
  static constexpr EFI_GUID Guid = "73905351-EB4D-4637-A83B-D1BF6C1C48EB"_guid;

  EFI_STATUS(EFIAPI* MarkNotDisplayed)();
};
