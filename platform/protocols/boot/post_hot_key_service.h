// Lets other drivers see whether a POST hot key was pressed, and take the keyboard away from the hot-key timer.
#pragma once

#include "platform/uefi/base.h"

struct POST_HOT_KEY_SERVICE_PROTOCOL {
  static constexpr EFI_GUID Guid{0x42544F90, 0xB0C2, 0x42F2, {0x88, 0x4D, 0x27, 0x69, 0xAE, 0x65, 0x99, 0xC5}};

  /// Polls the keyboard now. EFI_NOT_READY while no hot key has asked for anything.
  EFI_STATUS(EFIAPI* Poll)(bool* EnterSetup, uint32_t* Flow);
  void(EFIAPI* StopTimer)();
  /// Asks for the passwords of the drives that are still locked.
  void(EFIAPI* UnlockDrives)();
};
