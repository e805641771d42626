// The compatibility support module, and its table of the devices that a legacy BIOS can boot from (BBS).
#pragma once

#include "platform/uefi/services.h"

enum BBS_DEVICE_TYPE : uint16_t {
  BBS_FLOPPY = 1,
  BBS_HARDDISK,
  BBS_CDROM,
  BBS_PCMCIA,
  BBS_USB,
  BBS_EMBED_NETWORK,
  BBS_BEV_DEVICE = 0x80,
};

// Any other boot priority is a rank, 0 first.
inline constexpr uint16_t BBS_DO_NOT_BOOT_FROM = 0xFFFC;
inline constexpr uint16_t BBS_LOWEST_PRIORITY = 0xFFFD;
inline constexpr uint16_t BBS_UNPRIORITIZED_ENTRY = 0xFFFE;
inline constexpr uint16_t BBS_IGNORE_ENTRY = 0xFFFF;

#pragma pack(push, 1)

struct REAL_MODE_POINTER {
  uint16_t Offset;
  uint16_t Segment;

  uint32_t Linear() const { return Segment * 16u + Offset; }
};

struct BBS_TABLE {
  uint16_t BootPriority;
  uint32_t Bus;
  uint32_t Device;
  uint32_t Function;
  uint8_t Class;
  uint8_t SubClass;
  REAL_MODE_POINTER Manufacturer;
  uint16_t DeviceType;
  uint16_t StatusFlags;
  REAL_MODE_POINTER BootHandler;
  REAL_MODE_POINTER Description;
  uint32_t HookedInterrupts[5];
  uint8_t AssignedDriveNumber;
  uint32_t HookedDriveTables[2];
  EFI_HANDLE DeviceHandle;  // In the two words that are the vendor's to use.
};
static_assert(sizeof(BBS_TABLE) == 69);

// One ATA channel.
struct HDD_INFO {
  uint16_t Status;
  uint32_t Bus;
  uint32_t Device;
  uint32_t Function;
  uint16_t CommandBaseAddress;
  uint16_t ControlBaseAddress;
  uint16_t BusMasterAddress;
  uint8_t Irq;
  uint16_t IdentifyDrive[2][256];  // Master and slave.
};

#pragma pack(pop)

struct EFI_LEGACY_BIOS_PROTOCOL {
  static constexpr EFI_GUID Guid = "DB9A1E3D-45CB-4ABB-853B-E5387FDB2E2D"_guid;
  using Self = EFI_LEGACY_BIOS_PROTOCOL;
  void* Int86;
  void* FarCall86;
  void* CheckPciRom;
  void* InstallPciRom;
  EFI_STATUS(EFIAPI* LegacyBoot)
  (Self* This, const EFI_DEVICE_PATH_PROTOCOL* Option, uint32_t LoadOptionsSize, const void* LoadOptions);
  void* UpdateKeyboardLedStatus;
  // The tables are the module's own: a priority written there is the one that it boots by.
  EFI_STATUS(EFIAPI* GetBbsInfo)(Self* This, uint16_t* HddCount, HDD_INFO** Hdd, uint16_t* BbsCount, BBS_TABLE** Bbs);
};
