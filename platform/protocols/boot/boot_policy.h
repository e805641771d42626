// The board's policy of booting one operating system's loader from a fixed disk, ahead of any boot option.
#pragma once

#include "platform/uefi/base.h"

struct BOOT_POLICY {
  uint8_t BootFixedDisk;  ///< 1: the policy applies.
  uint8_t Reserved;
  char16_t Folder[127];  ///< The loader's folder under \EFI.
};

struct BOOT_POLICY_PROTOCOL {
  static constexpr EFI_GUID Guid = "473A2909-ED0E-4A61-8792-DC3383C8C01A"_guid;

  void* Reserved;
  EFI_STATUS(EFIAPI* NotifySetupEntry)();
  bool(EFIAPI* IsEnabled)();
  EFI_STATUS(EFIAPI* GetPolicy)(BOOT_POLICY* Policy);
};
