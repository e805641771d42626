// Gives the board a turn, for keys and buttons of its own, whenever the POST hot keys are polled.
#pragma once

#include "platform/uefi/base.h"

struct PLATFORM_KEY_POLL_PROTOCOL {
  static constexpr EFI_GUID Guid = "C7D5F90C-142D-4378-9CEA-50999C883913"_guid;

  void* Reserved;
  EFI_STATUS(EFIAPI* Poll)(PLATFORM_KEY_POLL_PROTOCOL* This, size_t Flags);
};
