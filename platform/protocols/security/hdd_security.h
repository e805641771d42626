// How a board's storage driver offers a drive's ATA security. The setup driver never sends a security command itself.
#pragma once

#include "platform/uefi/base.h"

// The bits of word 128 of a drive's IDENTIFY data.
namespace HddStatus {
constexpr uint16_t Supported = 0x01;
constexpr uint16_t Enabled = 0x02;
constexpr uint16_t Locked = 0x04;
constexpr uint16_t Frozen = 0x08;
constexpr uint16_t AttemptsExpired = 0x10;  // Until the power has been off.
}  // namespace HddStatus

namespace HddPasswordFlag {
constexpr uint32_t MasterUsable = 1 << 16;
constexpr uint32_t UserInstalled = 1 << 17;
}  // namespace HddPasswordFlag

enum class HddPasswordKind : uint16_t { User = 0, Master = 1 };

// Decides what the drive is called.
enum class HddBusKind : uint32_t {
  Other = 0,      // By its number and model.
  Ata = 1,        // By its port and model. Its handle has the disk-information protocol.
  ModelOnly = 2,  // By its model.
};

// One for each drive, on a handle whose device path has a PCI node.
struct HDD_SECURITY_PROTOCOL {
  static constexpr EFI_GUID Guid = "F4F63529-281E-4040-A313-C1D6766384BE"_guid;
  static constexpr size_t PasswordSize = 32;  // ASCII, padded with zeros.
  static constexpr size_t ModelSize = 40;     // ASCII, padded with blanks.
  using Self = HDD_SECURITY_PROTOCOL;

  EFI_STATUS(EFIAPI* ReturnSecurityStatus)(Self* This, uint16_t* Status);
  EFI_STATUS(EFIAPI* SetPassword)(Self* This, HddPasswordKind Kind, const uint8_t* Password, uint16_t Revision);
  EFI_STATUS(EFIAPI* UnlockPassword)(Self* This, HddPasswordKind Kind, const uint8_t* Password);
  EFI_STATUS(EFIAPI* DisablePassword)(Self* This, HddPasswordKind Kind, const uint8_t* Password);
  EFI_STATUS(EFIAPI* FreezeLock)(Self* This);
  void* Reserved;
  EFI_STATUS(EFIAPI* ReturnPasswordFlags)(Self* This, uint32_t* Flags);

  HddBusKind BusKind;
  char Model[ModelSize];
  // Set by the setup driver: how many drives it knows, and its records of them.
  const size_t* DriveCount;
  const void* DriveRecords;
};

// Markers, which have no interface.
namespace HddMarker {
// The board installs this on a controller once its drives have the protocol above. That starts the unlocking.
constexpr EFI_GUID Arrival = "AD77AE29-4C20-4FDD-8504-8176619B676A"_guid;
// Joins it when those drives have been dealt with.
constexpr EFI_GUID Handled = "1FD29BE6-70D0-42A4-A6E7-E5D10E6AC376"_guid;
// Installed after the first round of unlocking, and reinstalled after each later one.
constexpr EFI_GUID RoundDone = "6DE538E4-E391-4881-806C-C8F966FBEE35"_guid;
}  // namespace HddMarker
