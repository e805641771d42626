// Copies tables into the BIOS area below 1 MiB, where operating systems that scan for them look.
#pragma once

#include "platform/uefi/base.h"

struct LEGACY_REGION_COPY {
  uint64_t Address;
  uint64_t Size;
};

struct LEGACY_REGION_COPY_PROTOCOL {
  static constexpr EFI_GUID Guid = "01FA319E-C36C-4F19-9D9D-D0290DBEE928"_guid;

  /// Where is optional.
  EFI_STATUS(EFIAPI* Copy)(const void* Source, size_t Alignment, size_t Size, LEGACY_REGION_COPY* Where);
};
