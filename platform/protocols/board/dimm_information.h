// What each memory slot holds.
#pragma once

#include "platform/uefi/base.h"

struct DIMM_RECORD {
  static constexpr size_t PartNumberLength = 32;

  char16_t PartNumber[PartNumberLength + 1];  // Ends in a zero.
  uint32_t Megabytes;
  uint32_t Megahertz;  // 0 when not known.
};
static_assert(sizeof(DIMM_RECORD) == 76);

struct DIMM_INFORMATION_PROTOCOL {
  static constexpr EFI_GUID Guid = "2B1A35EE-E799-40B4-A7BB-B3EA3535D1C7"_guid;
  static constexpr uint8_t SlotCount = 4;  // DIMM_A1, DIMM_A2, DIMM_B1, DIMM_B2.

  // EFI_NOT_FOUND for an empty slot.
  EFI_STATUS(EFIAPI* GetDimm)(uint8_t Slot, DIMM_RECORD* Record);
};
