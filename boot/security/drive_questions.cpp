#include "boot/security/drive_questions.h"

#include "boot/security/drives.h"
#include "boot/security/security.h"
#include "boot/variables.h"
#include "engine/forms/opcodes.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"

namespace {

size_t gSelectedHdd = 0;

HddPasswordKind KindOf(const CONTROL_RECORD& Question) {
  const bool IsUser = GetQuestionOffset(Question) == offsetof(DriveSecurityStore, HddUserPassword);
  return IsUser ? HddPasswordKind::User : HddPasswordKind::Master;
}

bool DoesBoardOfferMasterPassword() {
  const auto Features = ReadStore<BoardFeatureStore>();
  return Features && Features->OfferHddMasterPassword == 1;
}

void ReadHddSecurityStatus(DriveSecurityStore& State, const HDD_RECORD& Drive) {
  const uint16_t Status = Drive.ReadStatus().value_or(0);
  State.Supported = (Status & HddStatus::Supported) != 0;
  State.Enabled = (Status & HddStatus::Enabled) != 0;
  State.Locked = (Status & HddStatus::Locked) != 0;
  State.Frozen = (Status & HddStatus::Frozen) != 0;

  const auto Flags = Drive.ReadPasswordFlags();
  if (!Flags) return;
  State.UserPasswordStatus = (*Flags & HddPasswordFlag::UserInstalled) != 0;
  State.MasterPasswordStatus = (*Flags & HddPasswordFlag::MasterUsable) != 0;
  State.ShowMaster = State.Locked || Drive.UnlockedWithMaster || !State.UserPasswordStatus;
  if (DoesBoardOfferMasterPassword()) State.MasterPasswordOffered = State.MasterPasswordStatus;
}

void RefreshHddSecurityVariable(const HDD_RECORD& Drive) {
  auto State = ReadStore<DriveSecurityStore>();
  if (!State) return;
  ReadHddSecurityStatus(*State, Drive);
  DriveSecurityVariable.WriteValue(*State);
}

}  // namespace

// Lists are also expanded while a drive's own page is open, so this must leave the selection alone.
std::optional<std::u16string> DescribeSecurityDrive(size_t Index) {
  const HDD_RECORD* Drive = GetHddRecord(Index);
  return Drive ? FindHiiString(gEngineHiiHandle, Drive->PromptToken) : std::nullopt;
}

void SelectSecurityDrive(size_t Index) {
  gSelectedHdd = Index;
  RefreshHddSecurityStatus();
}

void RefreshHddSecurityStatus() {
  const HDD_RECORD* Drive = GetHddRecord(gSelectedHdd);
  if (!Drive) return;
  RefreshHddSecurityVariable(*Drive);
  if (auto State = ReadAt<DriveSecurityStore>(GetCachedVariable(VarIndex::DriveSecurity))) {
    ReadHddSecurityStatus(*State, *Drive);
    SetCachedValue(VarIndex::DriveSecurity, 0, *State);
  }
}

// Goes by the drive itself: a cache that is out of date must not spare anybody the current password.
EFI_STATUS CheckHddPassword(const CONTROL_RECORD& Question, std::optional<std::u16string_view> Password) {
  HDD_RECORD* Drive = GetHddRecord(gSelectedHdd);
  if (!Drive) return EFI_NOT_FOUND;
  DriveSecurityStore State{};
  ReadHddSecurityStatus(State, *Drive);
  const HddPasswordKind Kind = KindOf(Question);
  if (!State.Enabled || (Kind == HddPasswordKind::Master && !State.MasterPasswordStatus)) return EFI_UNSUPPORTED;
  return Password && EFI_ERROR(UnlockHdd(*Password, *Drive, Kind)) ? EFI_UNSUPPORTED : EFI_SUCCESS;
}

bool IsHddUnlockPasswordKept() {
  const HDD_RECORD* Drive = GetHddRecord(gSelectedHdd);
  return Drive && !Drive->Password.IsEmpty();
}

EFI_STATUS SetHddPassword(const CONTROL_RECORD& Question, std::u16string_view Password) {
  if (Question.VariableIndex != VarIndex::DriveSecurity) return EFI_UNSUPPORTED;
  return SetOrClearHddPassword(gSelectedHdd, Password, KindOf(Question)) ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}
