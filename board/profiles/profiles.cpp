#include "board/profiles/profiles.h"

#include <algorithm>
#include <cstring>

#include "board/common/forms.h"
#include "board/forms/stores.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/firmware_identity.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"

namespace Board {
namespace {

// Raised whenever a store below changes its layout, so that an older profile is refused rather than misread.
constexpr uint16_t ProfileControlVersion = 1;

struct ProfileStore {
  const char16_t* Name;
  EFI_GUID Guid;
  bool AdminOnly = false;  // Its settings lie behind the administrator's password.
};

// Passwords never leave the machine, and the drive's security state is no setting.
constexpr ProfileStore ProfileStores[] = {
    {SetupStore::Name, SetupStore::Guid},
    {TuningStore::Name, TuningStore::Guid},
    {LedStore::Name, LedStore::Guid},
    {NetworkStackStore::Name, NetworkStackStore::Guid},
    {FanStore::Name, FanStore::Guid},
    {FanCurveStore::Name, FanCurveStore::Guid},
    {PeripheralsVariable.Name, PeripheralsVariable.Guid},
    {SecureBootStore::Name, SecureBootStore::Guid, true},
};

SETUP_SERVICES_PROTOCOL* Services() { return LocateProtocol<SETUP_SERVICES_PROTOCOL>(); }

std::span<uint8_t> FindEdited(SETUP_SERVICES_PROTOCOL& Setup, const char16_t* Name, const EFI_GUID& Guid) {
  void* Data = nullptr;
  size_t Size = 0;
  if (EFI_ERROR(Setup.FindCachedVariable(Name, &Guid, &Data, &Size)) || !Data) return {};
  return {static_cast<uint8_t*>(Data), Size};
}

bool IsUserLevel(SETUP_SERVICES_PROTOCOL& Setup) {
  const auto Access = FindEdited(Setup, SystemAccessStore::Name, SystemAccessStore::Guid);
  if (!Access.empty()) return Access[0] != 0;
  const auto Stored = NvramVariable{SystemAccessStore::Name, SystemAccessStore::Guid}.Read();
  return Stored && !Stored->empty() && (*Stored)[0] != 0;
}

const ProfileStore* FindProfileStore(const ProfileStoreImage& Image) {
  const auto Found = std::ranges::find_if(
      ProfileStores, [&](const ProfileStore& Store) { return Store.Guid == Image.Guid && Image.Name == Store.Name; });
  return Found == std::end(ProfileStores) ? nullptr : Found;
}

ProfileResult ProduceProfile(SETUP_SERVICES_PROTOCOL& Setup, uint64_t* Size, void** Buffer) {
  ProfileImage Profile{.Identity = OwnProfileIdentity()};
  for (const ProfileStore& Store : ProfileStores) {
    const auto Edited = FindEdited(Setup, Store.Name, Store.Guid);
    if (!Edited.empty()) Profile.Stores.push_back({Store.Name, Store.Guid, {Edited.begin(), Edited.end()}});
  }
  PoolBuffer File = PoolBuffer::Copy(WriteProfile(Profile));
  if (!File) return ProfileResult::Damaged;
  *Size = File.size();
  *Buffer = File.Release();
  return ProfileResult::Applied;
}

// Nothing is written unless every store of the file fits this machine.
ProfileResult CheckStores(SETUP_SERVICES_PROTOCOL& Setup, const ProfileImage& Profile) {
  std::vector<const ProfileStore*> Seen;
  for (const ProfileStoreImage& Image : Profile.Stores) {
    const ProfileStore* Store = FindProfileStore(Image);
    if (!Store || std::ranges::count(Seen, Store)) return ProfileResult::Damaged;
    Seen.push_back(Store);
    if (FindEdited(Setup, Store->Name, Store->Guid).size() != Image.Data.size())
      return ProfileResult::OtherControlVersion;
  }
  return ProfileResult::Applied;
}

ProfileResult ApplyProfile(SETUP_SERVICES_PROTOCOL& Setup, ByteSpan File) {
  const auto Profile = ParseProfile(File);
  if (!Profile) return ProfileResult::Damaged;
  if (const auto Result = CheckProfileIdentity(Profile->Identity, OwnProfileIdentity());
      Result != ProfileResult::Applied)
    return Result;
  if (const auto Result = CheckStores(Setup, *Profile); Result != ProfileResult::Applied) return Result;

  const bool UserLevel = IsUserLevel(Setup);
  for (const ProfileStoreImage& Image : Profile->Stores) {
    const ProfileStore& Store = *FindProfileStore(Image);
    if (Store.AdminOnly && UserLevel) continue;
    std::ranges::copy(Image.Data, FindEdited(Setup, Store.Name, Store.Guid).begin());
  }
  return ProfileResult::Applied;
}

EFI_STATUS EFIAPI OpenProfilePage(EFI_BROWSER_ACTION Action, uint16_t, EFI_IFR_TYPE_VALUE*,
                                  EFI_BROWSER_ACTION_REQUEST*) {
  if (Action != EFI_BROWSER_ACTION_CHANGED) return EFI_SUCCESS;
  SETUP_SERVICES_PROTOCOL* Setup = Services();
  return Setup ? Setup->LaunchUserProfile(ProfileCallback) : EFI_NOT_READY;
}

}  // namespace

ProfileIdentity OwnProfileIdentity() {
  // The family as the processor's documentation counts it: the extended family adds to a base family of 15.
  constexpr uint32_t SignatureLeaf = 1;
  constexpr unsigned BaseFamilyShift = 8, ExtendedFamilyShift = 20;
  constexpr uint32_t BaseFamilyMask = 0xF, ExtendedFamilyMask = 0xFF;
  const uint32_t Signature = Hardware::Cpuid(SignatureLeaf).Eax;
  const uint32_t BaseFamily = (Signature >> BaseFamilyShift) & BaseFamilyMask;
  const uint32_t Family = BaseFamily == BaseFamilyMask
                              ? BaseFamily + ((Signature >> ExtendedFamilyShift) & ExtendedFamilyMask)
                              : BaseFamily;
  return {.Platform = RunningFirmware().Model, .CpuFamily = Family, .ControlVersion = ProfileControlVersion};
}

ProfileResult EFIAPI ProfileCallback(ProfileOperation Operation, uint64_t* Size, void** Buffer) {
  SETUP_SERVICES_PROTOCOL* Setup = Services();
  if (!Setup || !Size || !Buffer) return ProfileResult::Damaged;
  if (Operation == ProfileOperation::Produce) return ProduceProfile(*Setup, Size, Buffer);
  if (Operation != ProfileOperation::Apply || !*Buffer) return ProfileResult::Damaged;
  return ApplyProfile(*Setup, {static_cast<const uint8_t*>(*Buffer), static_cast<size_t>(*Size)});
}

// The forms driver starts before every other driver of the board.
EFI_STATUS ProfilesEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  auto* Forms = LocateProtocol<FORMS_PROTOCOL>();
  if (!Forms) return EFI_NOT_FOUND;
  Forms->SetHandler(QuestionId::UserProfile, OpenProfilePage);
  return EFI_SUCCESS;
}

}  // namespace Board
