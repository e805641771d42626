// ACPI tables, and the other tables that an operating system finds through the system table.
#pragma once

#include "platform/uefi/base.h"

inline constexpr EFI_GUID ACPI_10_TABLE_GUID = "EB9D2D30-2D88-11D3-9A16-0090273FC14D"_guid;
inline constexpr EFI_GUID ACPI_20_TABLE_GUID = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;
inline constexpr EFI_GUID SMBIOS_ENTRY_POINT_GUID = "EB9D2D31-2D88-11D3-9A16-0090273FC14D"_guid;

#pragma pack(push, 1)

struct ACPI_TABLE_HEADER {
  std::array<char, 4> Signature;
  uint32_t Length;
  uint8_t Revision;
  uint8_t Checksum;
  std::array<char, 6> OemId;
  std::array<char, 8> OemTableId;
  uint32_t OemRevision;
  std::array<char, 4> CreatorId;
  uint32_t CreatorRevision;
};

// The Boot Graphics Resource Table.
struct BGRT {
  static constexpr uint8_t Displayed = 0x01;

  ACPI_TABLE_HEADER Header;
  uint16_t Version;
  uint8_t Status;
  uint8_t ImageType;  // 0: a BMP file.
  uint64_t ImageAddress;
  uint32_t ImageOffsetX;
  uint32_t ImageOffsetY;
};
static_assert(sizeof(BGRT) == 56);

#pragma pack(pop)

struct EFI_ACPI_TABLE_PROTOCOL {
  static constexpr EFI_GUID Guid = "FFE06BDD-6107-46A6-7BB2-5A9C7EC5275C"_guid;
  using Self = EFI_ACPI_TABLE_PROTOCOL;
  // Publishes a copy of the table.
  EFI_STATUS(EFIAPI* InstallAcpiTable)(Self* This, const void* Table, size_t Size, size_t* Key);
  EFI_STATUS(EFIAPI* UninstallAcpiTable)(Self* This, size_t Key);
};
