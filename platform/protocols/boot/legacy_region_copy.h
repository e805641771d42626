// Copies tables into the BIOS area below 1 MiB, where operating systems that scan for them look.
#pragma once

#include "platform/uefi/base.h"

struct LEGACY_REGION_COPY {
  uint64_t Address;
  uint64_t Size;
};

struct LEGACY_REGION_COPY_PROTOCOL {
  static constexpr EFI_GUID Guid{0x01FA319E, 0xC36C, 0x4F19, {0x9D, 0x9D, 0xD0, 0x29, 0x0D, 0xBE, 0xE9, 0x28}};

  /// Where is optional.
  EFI_STATUS(EFIAPI* Copy)(const void* Source, size_t Alignment, size_t Size, LEGACY_REGION_COPY* Where);
};
