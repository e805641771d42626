// The memory's timing profiles, which the easy page lets the user pick.
#pragma once

#include "platform/uefi/base.h"

struct MEMORY_PROFILE_PROTOCOL {
  static constexpr EFI_GUID Guid = "20E28787-DF32-4BDA-B7E7-CBBDA3371EF8"_guid;
  static constexpr size_t DescriptionLength = 63;
  static constexpr uint8_t AutomaticProfile = 0;  // The modules' own standard timings; always there.

  // Bit n is set when profile n is there.
  uint32_t(EFIAPI* GetProfiles)();
  EFI_STATUS(EFIAPI* SetProfile)(uint8_t Profile);
  EFI_STATUS(EFIAPI* GetCurrent)(uint8_t* Profile);
  // Of the current profile; ends in a zero.
  char16_t Description[DescriptionLength + 1];
};
