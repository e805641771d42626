// The board's own texts, by number.
#pragma once

#include "platform/uefi/base.h"

struct PLATFORM_STRING_PROTOCOL {
  static constexpr EFI_GUID Guid{0x17843A87, 0x5EC9, 0x4AD4, {0xBE, 0x5E, 0xE9, 0xEE, 0xEA, 0x70, 0x65, 0x25}};
  /// "V.VV.VVVV YYYY": the firmware version and its year.
  static constexpr uint32_t VersionText = 18;

  void* Reserved[3];
  /// The text is ASCII and stays the board's.
  EFI_STATUS(EFIAPI* GetString)(uint32_t Id, const char** Text, size_t* Size);
};
