// A board's SATA controller, as far as the setup driver talks to its drives.
#pragma once

#include "platform/uefi/base.h"

enum class AhciDeviceKind : uint8_t { Ata, Atapi };

struct AHCI_DEVICE {
  BOOLEAN Present;
  AhciDeviceKind Kind;
  uint16_t SecurityStatus;  // HddStatus bits.
};

struct ATA_COMMAND {
  uint8_t Command;
  uint8_t Features;
  uint8_t Count;

  friend bool operator==(const ATA_COMMAND&, const ATA_COMMAND&) = default;
};

// SET FEATURES: disable the SATA feature "software settings preservation", which keeps a drive unlocked over a reset.
constexpr ATA_COMMAND AtaDisableSettingsPreservation{.Command = 0xEF, .Features = 0x90, .Count = 6};

struct AHCI_BUS_PROTOCOL {
  static constexpr EFI_GUID Guid = "B2FA4764-3B6E-43D3-91DF-87D15A3E5668"_guid;

  size_t DeviceCount;
  const AHCI_DEVICE* Devices;
  EFI_STATUS(EFIAPI* SendNonDataCommand)(AHCI_BUS_PROTOCOL* This, size_t Device, const ATA_COMMAND* Command);
};
