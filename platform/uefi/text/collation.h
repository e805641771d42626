// Case conversion and pattern matching by the firmware's rules.
#pragma once

#include "platform/uefi/base.h"

struct EFI_UNICODE_COLLATION_PROTOCOL {
  static constexpr EFI_GUID Guid = "A4C751FC-23AE-4C3E-92E9-4964CF63F349"_guid;
  static constexpr EFI_GUID FirstRevisionGuid = "1D85CD7F-F43D-11D2-9A0C-0090273FC14D"_guid;
  using Self = EFI_UNICODE_COLLATION_PROTOCOL;
  intptr_t(EFIAPI* StriColl)(Self* This, const char16_t* First, const char16_t* Second);
  BOOLEAN(EFIAPI* MetaiMatch)(Self* This, const char16_t* Text, const char16_t* Pattern);
  void(EFIAPI* StrLwr)(Self* This, char16_t* Text);
  void(EFIAPI* StrUpr)(Self* This, char16_t* Text);
  void* FatToStr;
  void* StrToFat;
  const char* SupportedLanguages;
};
