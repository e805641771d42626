// What the processor says of itself.
#pragma once

#include "platform/uefi/base.h"

enum class CpuInformationKind : uint64_t { BrandString = 0 };

struct CPU_INFORMATION_PROTOCOL {
  static constexpr EFI_GUID Guid = "F109F361-370C-4D9C-B1AB-7CA2D4C8B3FF"_guid;
  using Self = CPU_INFORMATION_PROTOCOL;

  // For BrandString, *Info points to the processor's name: ASCII, ending in a zero, owned by the protocol.
  EFI_STATUS(EFIAPI* GetInformation)(Self* This, CpuInformationKind Kind, const void** Info);
};
