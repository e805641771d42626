// Where the chipset hangs and what its storage controller is. The interface is the record itself.
#pragma once

#include "platform/uefi/base.h"

struct CHIPSET_LINK_RECORD {
  static constexpr uint8_t NoBridge = 0xFF;

  uint8_t Signature[4];  // "CSLK"
  uint32_t Revision;
  uint32_t Flags;
  uint8_t Unused[16];       // Laid out by the chipset's own firmware; not read.
  uint8_t RootBridgeIndex;  // The index of the processor's root port that leads to the chipset, or NoBridge.
  uint8_t LaneCount;
  uint8_t PortCount;
  uint8_t Generation;
  uint8_t Pad[6];
  uint8_t SataIdBytes[4];  // The SATA controller's vendor and device id, unaligned; see SataId.

  uint32_t SataId() const {
    return SataIdBytes[0] | SataIdBytes[1] << 8 | SataIdBytes[2] << 16 | uint32_t{SataIdBytes[3]} << 24;
  }
};
static_assert(offsetof(CHIPSET_LINK_RECORD, RootBridgeIndex) == 28 && offsetof(CHIPSET_LINK_RECORD, SataIdBytes) == 38);

struct CHIPSET_INFORMATION_PROTOCOL {
  static constexpr EFI_GUID Guid = "DB4A79AC-5BBB-4625-A69E-FEBF9D6D95EB"_guid;

  uint64_t Revision;
  uint64_t ChipsetCount;
  const CHIPSET_LINK_RECORD* Link;
};
