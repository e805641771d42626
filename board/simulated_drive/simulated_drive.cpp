#include "board/simulated_drive/simulated_drive.h"

#include "board/common/events.h"
#include "platform/crypto/sha256.h"
#include "platform/protocols/security/ahci_bus.h"
#include "platform/protocols/security/hdd_security.h"
#include "platform/uefi/event.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "platform/uefi/variable.h"

namespace Board {
namespace {

constexpr EFI_GUID DriveGuid = "92E5B7C1-0A64-4F3D-B58E-6D17C4A9F230"_guid;
constexpr NvramVariable PlatterVariable{u"SimulatedDrive", DriveGuid, VariableAccess::Stored};
constexpr size_t AttemptsPerPowerOn = 5;

// What a drive keeps where no host can read it: here, the digests of its passwords. Zeros are no password.
struct Platter {
  Sha256Digest User;
  Sha256Digest Master;

  Sha256Digest& operator[](HddPasswordKind Kind) { return Kind == HddPasswordKind::User ? User : Master; }
  bool Has(HddPasswordKind Kind) { return (*this)[Kind] != Sha256Digest{}; }
};

Platter gPlatter{};
AHCI_DEVICE gDevice{.Present = true, .Kind = AhciDeviceKind::Ata, .SecurityStatus = HddStatus::Supported};
uint16_t& gStatus = gDevice.SecurityStatus;
size_t gFailedAttempts = 0;

Sha256Digest DigestOf(const uint8_t* Password) { return Sha256({Password, HDD_SECURITY_PROTOCOL::PasswordSize}); }

bool IsPassword(HddPasswordKind Kind, const uint8_t* Password) {
  return IsEqualInConstantTime(gPlatter[Kind], DigestOf(Password));
}

EFI_STATUS Answer(std::string_view Command, bool Accepted) {
  Trace("drive: %s %s", Command, Accepted ? "accepted" : "refused");
  return Accepted ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

bool WritePassword(HddPasswordKind Kind, const Sha256Digest& Digest) {
  Platter Changed = gPlatter;
  Changed[Kind] = Digest;
  if ((gStatus & (HddStatus::Locked | HddStatus::Frozen)) || EFI_ERROR(PlatterVariable.WriteValue(Changed)))
    return false;
  gPlatter = Changed;
  gStatus = gPlatter.Has(HddPasswordKind::User) ? gStatus | HddStatus::Enabled : gStatus & ~HddStatus::Enabled;
  return true;
}

bool Unlock(HddPasswordKind Kind, const uint8_t* Password) {
  if (gStatus & (HddStatus::Frozen | HddStatus::AttemptsExpired)) return false;
  if (IsPassword(Kind, Password)) {
    gStatus &= ~HddStatus::Locked;
    return true;
  }
  if ((gStatus & HddStatus::Locked) && ++gFailedAttempts == AttemptsPerPowerOn) gStatus |= HddStatus::AttemptsExpired;
  return false;
}

EFI_STATUS EFIAPI ReturnSecurityStatus(HDD_SECURITY_PROTOCOL*, uint16_t* Status) {
  *Status = gStatus;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ReturnPasswordFlags(HDD_SECURITY_PROTOCOL*, uint32_t* Flags) {
  *Flags = (gPlatter.Has(HddPasswordKind::User) ? HddPasswordFlag::UserInstalled : 0) |
           (gPlatter.Has(HddPasswordKind::Master) ? HddPasswordFlag::MasterUsable : 0);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetPassword(HDD_SECURITY_PROTOCOL*, HddPasswordKind Kind, const uint8_t* Password, uint16_t) {
  return Answer("set password", WritePassword(Kind, DigestOf(Password)));
}

EFI_STATUS EFIAPI UnlockPassword(HDD_SECURITY_PROTOCOL*, HddPasswordKind Kind, const uint8_t* Password) {
  return Answer(Kind == HddPasswordKind::User ? "user unlock" : "master unlock", Unlock(Kind, Password));
}

// Either password removes the user's. The master password stays.
EFI_STATUS EFIAPI DisablePassword(HDD_SECURITY_PROTOCOL*, HddPasswordKind Kind, const uint8_t* Password) {
  return Answer("disable password", IsPassword(Kind, Password) && WritePassword(HddPasswordKind::User, {}));
}

EFI_STATUS EFIAPI FreezeLock(HDD_SECURITY_PROTOCOL*) {
  if (!(gStatus & HddStatus::Locked)) gStatus |= HddStatus::Frozen;
  return Answer("freeze", gStatus & HddStatus::Frozen);
}

EFI_STATUS EFIAPI SendNonDataCommand(AHCI_BUS_PROTOCOL*, size_t Device, const ATA_COMMAND* Command) {
  return Answer("set features", Device == 0 && *Command == AtaDisableSettingsPreservation);
}

HDD_SECURITY_PROTOCOL gSecurity{
    ReturnSecurityStatus, SetPassword,       UnlockPassword,    DisablePassword, FreezeLock, nullptr,
    ReturnPasswordFlags,  HddBusKind::Other, "Simulated Drive", nullptr,         nullptr};
AHCI_BUS_PROTOCOL gBus{1, &gDevice, SendNonDataCommand};

// Behind the chipset's SATA controller, but on none of its real ports.
Bytes MakeDrivePath() {
  constexpr uint32_t PciRootBridge[] = {0x0A0341D0, 0};  // PNP0A03, the first
  constexpr uint8_t SataController[] = {2, 0x1F};        // function, device
  const Bytes Controller = JoinDevicePaths(MakeDevicePath(PathKind::Acpi, AsBytes(PciRootBridge)),
                                           MakeDevicePath(PathKind::Pci, SataController));
  return JoinDevicePaths(Controller, MakeDevicePath(PathKind::MessagingVendor, AsBytes(DriveGuid)));
}

Bytes gPath;

void EFIAPI PowerOn(EFI_EVENT Connected, void*) {
  gBS->CloseEvent(Connected);
  gPlatter = PlatterVariable.ReadValue<Platter>().value_or(Platter{});
  if (gPlatter.Has(HddPasswordKind::User)) gStatus |= HddStatus::Enabled | HddStatus::Locked;

  gPath = MakeDrivePath();
  EFI_HANDLE Drive = nullptr;
  gBS->InstallMultipleProtocolInterfaces(&Drive, &EFI_DEVICE_PATH_PROTOCOL::Guid, gPath.data(),
                                         &HDD_SECURITY_PROTOCOL::Guid, &gSecurity, &AHCI_BUS_PROTOCOL::Guid, &gBus,
                                         nullptr);
  gBS->InstallProtocolInterface(&Drive, &HddMarker::Arrival, EFI_NATIVE_INTERFACE, nullptr);
}

}  // namespace

EFI_STATUS SimulatedDriveEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  return Event::OnGroup(DevicesConnectedGroup, PowerOn).Release() ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

}  // namespace Board
