// Gives the board a turn, for keys and buttons of its own, whenever the POST hot keys are polled.
#pragma once

#include "platform/uefi/base.h"

struct PLATFORM_KEY_POLL_PROTOCOL {
  static constexpr EFI_GUID Guid{0xC7D5F90C, 0x142D, 0x4378, {0x9C, 0xEA, 0x50, 0x99, 0x9C, 0x88, 0x39, 0x13}};

  void* Reserved;
  EFI_STATUS(EFIAPI* Poll)(PLATFORM_KEY_POLL_PROTOCOL* This, size_t Flags);
};
