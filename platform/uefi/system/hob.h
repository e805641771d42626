// The hand-off blocks, in which the firmware's early phase says how the machine started.
#pragma once

#include "platform/uefi/base.h"

inline constexpr EFI_GUID EFI_HOB_LIST_GUID = "7739F24C-93D7-11D4-9A3A-0090273FC14D"_guid;

enum class HobType : uint16_t { Handoff = 1, Capsule = 11, End = 0xFFFF };

enum EFI_BOOT_MODE : uint32_t {
  BOOT_WITH_FULL_CONFIGURATION = 0,
  BOOT_ON_FLASH_UPDATE = 0x12,
  BOOT_IN_RECOVERY_MODE = 0x20
};

struct EFI_HOB_GENERIC_HEADER {
  HobType Type;
  uint16_t Length;  // Includes this header.
  uint32_t Reserved;
};

// The beginning of the first block.
struct EFI_HOB_HANDOFF_INFO_TABLE {
  EFI_HOB_GENERIC_HEADER Header;
  uint32_t Version;
  EFI_BOOT_MODE BootMode;
};

struct EFI_HOB_UEFI_CAPSULE {
  EFI_HOB_GENERIC_HEADER Header;
  EFI_PHYSICAL_ADDRESS BaseAddress;
  uint64_t Length;
};

// Every block of a type, with its header.
std::vector<ByteSpan> FindHobs(HobType Type);

EFI_BOOT_MODE GetBootMode();

// Whether this boot is a flash update or a recovery.
inline bool IsFlashBootMode() {
  return GetBootMode() == BOOT_ON_FLASH_UPDATE || GetBootMode() == BOOT_IN_RECOVERY_MODE;
}
