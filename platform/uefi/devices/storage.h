// Block devices and file systems.
#pragma once

#include "platform/uefi/services.h"

struct EFI_BLOCK_IO_MEDIA {
  uint32_t MediaId;
  BOOLEAN RemovableMedia;
  BOOLEAN MediaPresent;
  BOOLEAN LogicalPartition;
  BOOLEAN ReadOnly;
  BOOLEAN WriteCaching;
  uint32_t BlockSize;
  uint32_t IoAlign;
  uint64_t LastBlock;
};

struct EFI_BLOCK_IO_PROTOCOL {
  static constexpr EFI_GUID Guid = "964E5B21-6459-11D2-8E39-00A0C969723B"_guid;
  using Self = EFI_BLOCK_IO_PROTOCOL;
  uint64_t Revision;
  EFI_BLOCK_IO_MEDIA* Media;
  EFI_STATUS(EFIAPI* Reset)(Self* This, BOOLEAN Extended);
  EFI_STATUS(EFIAPI* ReadBlocks)(Self* This, uint32_t MediaId, uint64_t Lba, size_t Size, void* Buffer);
  EFI_STATUS(EFIAPI* WriteBlocks)(Self* This, uint32_t MediaId, uint64_t Lba, size_t Size, const void* Buffer);
  EFI_STATUS(EFIAPI* FlushBlocks)(Self* This);
};

struct EFI_DISK_IO_PROTOCOL {
  static constexpr EFI_GUID Guid = "CE345171-BA0B-11D2-8E4F-00A0C969723B"_guid;
  using Self = EFI_DISK_IO_PROTOCOL;
  uint64_t Revision;
  EFI_STATUS(EFIAPI* ReadDisk)(Self* This, uint32_t MediaId, uint64_t Offset, size_t Size, void* Buffer);
  EFI_STATUS(EFIAPI* WriteDisk)(Self* This, uint32_t MediaId, uint64_t Offset, size_t Size, const void* Buffer);
};

struct EFI_DISK_INFO_PROTOCOL {
  static constexpr EFI_GUID Guid = "D432A67F-14DC-484B-B3BB-3F0291849327"_guid;
  using Self = EFI_DISK_INFO_PROTOCOL;
  EFI_GUID Interface;
  EFI_STATUS(EFIAPI* Inquiry)(Self* This, void* Data, uint32_t* Size);
  EFI_STATUS(EFIAPI* Identify)(Self* This, void* Data, uint32_t* Size);
  EFI_STATUS(EFIAPI* SenseData)(Self* This, void* Data, uint32_t* Size, uint8_t* Count);
  EFI_STATUS(EFIAPI* WhichIde)(Self* This, uint32_t* Channel, uint32_t* Device);
};

struct EFI_LOAD_FILE_PROTOCOL {
  static constexpr EFI_GUID Guid = "56EC3091-954C-11D2-8E3F-00A0C969723B"_guid;
  EFI_STATUS(EFIAPI* LoadFile)
  (EFI_LOAD_FILE_PROTOCOL* This, const EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN BootPolicy, size_t* Size, void* Buffer);
};

inline constexpr uint64_t EFI_FILE_MODE_READ = 0x01;
inline constexpr uint64_t EFI_FILE_MODE_WRITE = 0x02;
inline constexpr uint64_t EFI_FILE_MODE_CREATE = uint64_t{1} << 63;

inline constexpr uint64_t EFI_FILE_READ_ONLY = 0x01;
inline constexpr uint64_t EFI_FILE_HIDDEN = 0x02;
inline constexpr uint64_t EFI_FILE_SYSTEM = 0x04;
inline constexpr uint64_t EFI_FILE_DIRECTORY = 0x10;
inline constexpr uint64_t EFI_FILE_ARCHIVE = 0x20;

// Followed by the terminated file name.
struct EFI_FILE_INFO {
  static constexpr EFI_GUID Guid = "09576E92-6D3F-11D2-8E39-00A0C969723B"_guid;
  uint64_t Size;
  uint64_t FileSize;
  uint64_t PhysicalSize;
  EFI_TIME CreateTime;
  EFI_TIME LastAccessTime;
  EFI_TIME ModificationTime;
  uint64_t Attribute;
};
static_assert(sizeof(EFI_FILE_INFO) == 80);

// Followed by the terminated volume label.
struct [[gnu::packed]] EFI_FILE_SYSTEM_INFO {
  static constexpr EFI_GUID Guid = "09576E93-6D3F-11D2-8E39-00A0C969723B"_guid;
  uint64_t Size;
  BOOLEAN ReadOnly;
  uint8_t Padding[7];
  uint64_t VolumeSize;
  uint64_t FreeSpace;
  uint32_t BlockSize;
};
static_assert(sizeof(EFI_FILE_SYSTEM_INFO) == 36);

// The terminated volume label alone. Unlike EFI_FILE_SYSTEM_INFO, it does not have the file system count its free
// space, which on FAT reads the whole allocation table.
struct EFI_FILE_SYSTEM_VOLUME_LABEL {
  static constexpr EFI_GUID Guid = "DB47D7D3-FE81-11D3-9A35-0090273FC14D"_guid;
};

struct EFI_FILE_PROTOCOL {
  using Self = EFI_FILE_PROTOCOL;
  uint64_t Revision;
  EFI_STATUS(EFIAPI* Open)(Self* This, Self** File, const char16_t* Name, uint64_t Mode, uint64_t Attributes);
  EFI_STATUS(EFIAPI* Close)(Self* This);
  EFI_STATUS(EFIAPI* Delete)(Self* This);
  EFI_STATUS(EFIAPI* Read)(Self* This, size_t* Size, void* Buffer);
  EFI_STATUS(EFIAPI* Write)(Self* This, size_t* Size, const void* Buffer);
  EFI_STATUS(EFIAPI* GetPosition)(Self* This, uint64_t* Position);
  EFI_STATUS(EFIAPI* SetPosition)(Self* This, uint64_t Position);
  EFI_STATUS(EFIAPI* GetInfo)(Self* This, const EFI_GUID* Type, size_t* Size, void* Buffer);
  EFI_STATUS(EFIAPI* SetInfo)(Self* This, const EFI_GUID* Type, size_t Size, const void* Buffer);
  EFI_STATUS(EFIAPI* Flush)(Self* This);
};

struct EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
  static constexpr EFI_GUID Guid = "964E5B22-6459-11D2-8E39-00A0C969723B"_guid;
  uint64_t Revision;
  EFI_STATUS(EFIAPI* OpenVolume)(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* This, EFI_FILE_PROTOCOL** Root);
};
