// The board's own texts, by number.
#pragma once

#include "platform/uefi/base.h"

struct PLATFORM_STRING_PROTOCOL {
  static constexpr EFI_GUID Guid = "17843A87-5EC9-4AD4-BE5E-E9EEEA706525"_guid;
  /// "V.VV.VVVV YYYY": the firmware version and its year.
  static constexpr uint32_t VersionText = 18;

  void* Reserved[3];
  /// The text is ASCII and stays the board's.
  EFI_STATUS(EFIAPI* GetString)(uint32_t Id, const char** Text, size_t* Size);
};
