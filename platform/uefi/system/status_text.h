// The standard way of reporting a text as a status code.
#pragma once

#include "platform/uefi/trace.h"

struct EFI_STATUS_CODE_STRING_DATA {
  static constexpr EFI_GUID Guid = "92D11080-496F-4D95-BE7E-037488382B0A"_guid;
  static constexpr uint32_t AsciiString = 0;

  EFI_STATUS_CODE_DATA Header{sizeof(Header), sizeof(EFI_STATUS_CODE_STRING_DATA) - sizeof(Header), Guid};
  uint32_t StringType = AsciiString;
  const char* Ascii = nullptr;
  uint64_t HiiToken = 0;  // Only of another string type.
};
static_assert(sizeof(EFI_STATUS_CODE_STRING_DATA) == 40);

// The text, with its own line ends; null when the data is of another kind.
inline const char* StatusCodeText(const EFI_STATUS_CODE_DATA* Data) {
  if (!Data || Data->Type != EFI_STATUS_CODE_STRING_DATA::Guid) return nullptr;
  const auto* Record = reinterpret_cast<const EFI_STATUS_CODE_STRING_DATA*>(Data);
  return Record->StringType == Record->AsciiString ? Record->Ascii : nullptr;
}
