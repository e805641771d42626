// Lets other drivers see whether a POST hot key was pressed, and take the keyboard away from the hot-key timer.
#pragma once

#include "platform/uefi/base.h"

struct POST_HOT_KEY_SERVICE_PROTOCOL {
  static constexpr EFI_GUID Guid = "42544F90-B0C2-42F2-884D-2769AE6599C5"_guid;

  /// Polls the keyboard now. EFI_NOT_READY while no hot key has asked for anything.
  EFI_STATUS(EFIAPI* Poll)(bool* EnterSetup, uint32_t* Flow);
  void(EFIAPI* StopTimer)();
  /// Asks for the passwords of the drives that are still locked.
  void(EFIAPI* UnlockDrives)();
};
