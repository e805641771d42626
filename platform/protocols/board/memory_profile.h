// The memory's timing profiles, which the easy page lets the user pick.
#pragma once

#include "platform/uefi/base.h"

// The page lists the profiles that are there, in their order, and then "Disabled": the modules' own standard timings.
// A choice is a place in that list, both ways.
struct MEMORY_PROFILE_PROTOCOL {
  static constexpr EFI_GUID Guid = "20E28787-DF32-4BDA-B7E7-CBBDA3371EF8"_guid;
  static constexpr size_t DescriptionLength = 63;
  static constexpr size_t MostProfiles = 2;
  static constexpr uint8_t NoProfile = 255;  // Standard timings.

  // Bit 0 is set when profile 1 is there, bit 1 when profile 2 is.
  uint32_t(EFIAPI* GetProfiles)();
  // The place of a profile in the list; the place of "Disabled" or any later one chooses standard timings.
  EFI_STATUS(EFIAPI* SetProfile)(uint8_t Index);
  // The place of the chosen profile, or NoProfile.
  EFI_STATUS(EFIAPI* GetCurrent)(uint8_t* Index);
  // Of the current profile; "Disabled" for standard timings. Ends in a zero.
  char16_t Description[DescriptionLength + 1];
};
