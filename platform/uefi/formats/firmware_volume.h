// Files in the firmware volumes.
#pragma once

#include "platform/uefi/pool.h"

enum EFI_SECTION_TYPE : uint8_t {
  EFI_SECTION_COMPRESSION = 0x01,
  EFI_SECTION_GUID_DEFINED = 0x02,
  EFI_SECTION_PE32 = 0x10,
  EFI_SECTION_DXE_DEPEX = 0x13,
  EFI_SECTION_VERSION = 0x14,
  EFI_SECTION_USER_INTERFACE = 0x15,
  EFI_SECTION_FIRMWARE_VOLUME_IMAGE = 0x17,
  EFI_SECTION_FREEFORM_SUBTYPE_GUID = 0x18,
  EFI_SECTION_RAW = 0x19,
};

enum EFI_FV_FILETYPE : uint8_t {
  EFI_FV_FILETYPE_ALL = 0x00,
  EFI_FV_FILETYPE_RAW = 0x01,
  EFI_FV_FILETYPE_FREEFORM = 0x02,
  EFI_FV_FILETYPE_DRIVER = 0x07,
  EFI_FV_FILETYPE_APPLICATION = 0x09,
  EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE = 0x0B,
  EFI_FV_FILETYPE_FFS_PAD = 0xF0,
};

struct EFI_FIRMWARE_VOLUME2_PROTOCOL {
  static constexpr EFI_GUID Guid = "220E73B6-6BDB-4413-8405-B974B108619A"_guid;
  using Self = EFI_FIRMWARE_VOLUME2_PROTOCOL;
  void* GetVolumeAttributes;
  void* SetVolumeAttributes;
  // With a null Buffer only the file's size, type and attributes are returned.
  EFI_STATUS(EFIAPI* ReadFile)
  (Self* This, const EFI_GUID* Name, void** Buffer, size_t* Size, EFI_FV_FILETYPE* Type, uint32_t* Attributes,
   uint32_t* Authentication);
  EFI_STATUS(EFIAPI* ReadSection)
  (Self* This, const EFI_GUID* Name, EFI_SECTION_TYPE Type, size_t Instance, void** Buffer, size_t* Size,
   uint32_t* Authentication);
  void* WriteFile;
  EFI_STATUS(EFIAPI* GetNextFile)
  (Self* This, void* Key, EFI_FV_FILETYPE* Type, EFI_GUID* Name, uint32_t* Attributes, size_t* Size);
  uint32_t KeySize;
  EFI_HANDLE ParentHandle;
  void* GetInfo;
  void* SetInfo;
};

// A section of a file in one volume; empty when it is not there. Status, when given, says why.
PoolBuffer ReadVolumeSection(EFI_HANDLE Volume, const EFI_GUID& FileName, EFI_SECTION_TYPE Type, size_t Instance = 0,
                             EFI_STATUS* Status = nullptr);

// The same from the first volume that has it.
PoolBuffer ReadRawSectionFromVolumes(const EFI_GUID& FileName, EFI_SECTION_TYPE Type = EFI_SECTION_RAW,
                                     size_t Instance = 0);

// The device path by which LoadImage finds a file of a firmware volume; empty when no volume holds it.
Bytes FirmwareFileDevicePath(const EFI_GUID& FileName);
