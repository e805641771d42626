#include "boot/security/drives.h"

#include <algorithm>

#include "boot/security/password_text.h"
#include "boot/security/security.h"
#include "engine/strings/strings.h"
#include "platform/protocols/security/ahci_bus.h"
#include "platform/uefi/devices/storage.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"
#include "tui/dialogs/message_box.h"

std::vector<HDD_RECORD> gHddRecords;
bool gHddFrozen = false;

namespace {

constexpr uint16_t MasterPasswordRevision = 0;

size_t gHddCount = 0;  // The drives' protocols point here.

std::u16string GetHddModelName(const HDD_SECURITY_PROTOCOL& Security) {
  std::string Model = ByteReader{AsBytes(Security.Model)}.AsciiField(sizeof Security.Model);
  return Widen(Model.erase(Model.find_last_not_of(' ') + 1));
}

std::optional<uint32_t> GetHddPort(const HDD_RECORD& Drive) {
  if (Drive.Security->BusKind != HddBusKind::Ata) return std::nullopt;
  auto* Disk = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(Drive.Controller);
  uint32_t Channel = 0, Device = 0;
  return EFI_ERROR(Disk->WhichIde(Disk, &Channel, &Device)) ? std::nullopt : std::optional{Channel};
}

// Adds the text under a new token when Token is 0, or gives the token that text, in every language that the package
// has; the list of them is read once. Where the package will not take it, it gets a new token the engine's way.
EFI_STRING_ID SetStringInAllLanguages(EFI_HII_HANDLE Package, EFI_STRING_ID Token, std::u16string_view Text) {
  static const std::vector<std::string> Languages = GetPackageLanguages(Package);
  for (const std::string& Language : Languages) {
    Token = NewOrSetString(Package, Token, Language, Text);
    if (Token == InvalidStringId) break;
  }
  return Token == 0 || Token == InvalidStringId ? SetStringAllLanguages(Package, Text) : Token;
}

void NameHdd(HDD_RECORD& Drive, size_t Number) {
  const std::u16string Model = GetHddModelName(*Drive.Security);
  std::u16string Title = Model;
  if (const auto Port = GetHddPort(Drive)) {
    Title = Format(u"P%d:%s", *Port, Model);
  } else if (Drive.Security->BusKind != HddBusKind::ModelOnly) {
    Title = Format(u"%s%d:%s", GetHiiString(Str::HddNumberPrefix), Number, Model);
  }
  Drive.NameToken = SetStringInAllLanguages(gEngineHiiHandle, Drive.NameToken, Model);
  Drive.PromptToken = SetStringInAllLanguages(gEngineHiiHandle, Drive.PromptToken, Title);
}

bool IsBehindPci(EFI_HANDLE Device) {
  return std::ranges::count(DevicePathNodes(DevicePathOf(Device)), PathKind::Pci, &DevicePathNode::Kind) > 0;
}

std::optional<HDD_RECORD> MakeHddRecord(EFI_HANDLE Handle, size_t Number) {
  HDD_RECORD Drive{.Controller = Handle, .Security = HandleProtocol<HDD_SECURITY_PROTOCOL>(Handle)};
  if (!Drive.Security || !IsBehindPci(Handle)) return std::nullopt;
  if (Drive.Security->BusKind == HddBusKind::Ata && !HandleProtocol<EFI_DISK_INFO_PROTOCOL>(Handle))
    return std::nullopt;
  const auto Status = Drive.ReadStatus();
  if (!Status) return std::nullopt;
  Drive.Locked = *Status & HddStatus::Locked;
  NameHdd(Drive, Number);
  return Drive;
}

const HDD_RECORD* FindHddRecord(EFI_HANDLE Handle) {
  const auto Found = std::ranges::find(gHddRecords, Handle, &HDD_RECORD::Controller);
  const bool Same = Found != gHddRecords.end() && Found->Security == HandleProtocol<HDD_SECURITY_PROTOCOL>(Handle);
  return Same ? &*Found : nullptr;
}

bool IsUnlockedByPassword(const AHCI_DEVICE& Device) {
  return Device.Present && Device.Kind == AhciDeviceKind::Ata &&
         (Device.SecurityStatus & (HddStatus::Enabled | HddStatus::Locked)) == HddStatus::Enabled;
}

}  // namespace

HddPassword::HddPassword(std::u16string_view Text) {
  PasswordText Upper{Text.substr(0, HDD_SECURITY_PROTOCOL::PasswordSize)};
  Upper.Uppercase();
  std::ranges::copy(Upper.View(), mBytes.begin());
}

std::optional<uint16_t> HDD_RECORD::ReadStatus() const {
  uint16_t Status = 0;
  return EFI_ERROR(Security->ReturnSecurityStatus(Security, &Status)) ? std::nullopt : std::optional{Status};
}

std::optional<uint32_t> HDD_RECORD::ReadPasswordFlags() const {
  uint32_t Flags = 0;
  return EFI_ERROR(Security->ReturnPasswordFlags(Security, &Flags)) ? std::nullopt : std::optional{Flags};
}

size_t BuildHddList() {
  std::vector<HDD_RECORD> Records;
  for (const EFI_HANDLE Handle : LocateHandles<HDD_SECURITY_PROTOCOL>()) {
    if (const HDD_RECORD* Known = FindHddRecord(Handle)) {
      Records.push_back(*Known);
    } else if (const auto Arrived = MakeHddRecord(Handle, Records.size())) {
      Records.push_back(*Arrived);
    }
  }
  gHddRecords = std::move(Records);
  for (const HDD_RECORD& Drive : gHddRecords) {
    Drive.Security->DriveCount = &gHddCount;
    Drive.Security->DriveRecords = gHddRecords.data();
  }
  return gHddCount = gHddRecords.size();
}

HDD_RECORD* GetHddRecord(size_t Index) {
  if (gHddRecords.empty()) BuildHddList();
  if (Index >= gHddRecords.size()) return nullptr;
  // An unplugged drive's protocol is gone, and nothing tells us.
  return FindHddRecord(gHddRecords[Index].Controller) ? &gHddRecords[Index] : nullptr;
}

EFI_STATUS UnlockHdd(std::u16string_view Password, HDD_RECORD& Drive, HddPasswordKind Kind) {
  const HddPassword Offered{Password};
  if (EFI_ERROR(Drive.Security->UnlockPassword(Drive.Security, Kind, Offered.Data()))) return EFI_ACCESS_DENIED;
  Drive.Password = Offered;
  Drive.Locked = false;
  Drive.UnlockedWithMaster = Kind == HddPasswordKind::Master;
  return EFI_SUCCESS;
}

bool SetOrClearHddPassword(size_t Index, std::u16string_view Password, HddPasswordKind Kind) {
  HDD_RECORD* Drive = GetHddRecord(Index);
  if (!Drive) {
    ShowTextMessageBox(Str::ErrorTitle, Str::HddPasswordUnsupported, MessageBoxType::Ok);
    return false;
  }
  // A drive that does not answer twice is not trusted with a change.
  const auto First = Drive->ReadStatus(), Second = Drive->ReadStatus();
  if (!First || !Second || (*Second & HddStatus::Locked)) return false;

  HDD_SECURITY_PROTOCOL* Security = Drive->Security;
  EFI_STATUS Status;
  if (!Password.empty()) {
    Status = Security->SetPassword(Security, Kind, HddPassword{Password}.Data(), MasterPasswordRevision);
  } else {
    const auto Presented = Drive->UnlockedWithMaster ? HddPasswordKind::Master : HddPasswordKind::User;
    Status = Security->DisablePassword(Security, Presented, Drive->Password.Data());
  }
  // What unlocked the drive may open nothing now; a later change asks for the current password again anyway.
  if (!EFI_ERROR(Status)) Drive->Password.Clear();
  return !EFI_ERROR(Status);
}

void FreezeHddSecurity() {
  for (HDD_RECORD& Drive : gHddRecords) Drive.Password.Clear();
  // At every launch: a drive that was still locked at the first one refused then, and setup may have unlocked it since.
  for (const EFI_HANDLE Handle : LocateHandles<HDD_SECURITY_PROTOCOL>()) {
    auto* Security = HandleProtocol<HDD_SECURITY_PROTOCOL>(Handle);
    if (!Security) continue;
    const uint16_t Status = HDD_RECORD{.Security = Security}.ReadStatus().value_or(0);
    if (gHddFrozen && (Status & HddStatus::Frozen)) continue;
    if (!EFI_ERROR(Security->FreezeLock(Security))) gHddFrozen = true;
  }
}

void DisableSettingsPreservation() {
  for (const EFI_HANDLE Controller : LocateHandles<AHCI_BUS_PROTOCOL>()) {
    auto* Bus = HandleProtocol<AHCI_BUS_PROTOCOL>(Controller);
    for (size_t Device = 0; Device < Bus->DeviceCount; ++Device) {
      if (IsUnlockedByPassword(Bus->Devices[Device]))
        Bus->SendNonDataCommand(Bus, Device, &AtaDisableSettingsPreservation);
    }
  }
}
