#include "engine/services/setup_services.h"

#include "engine/services/upper_layers.h"
#include "engine/strings/strings.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/event.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "resources/string_ids.h"

namespace {

// The engine's tables are C++ containers; other drivers see them through these flat forms.
std::vector<VARIABLE_TABLES::CacheEntry> gPublishedCache;
Bytes gPublishedList;

Bytes FlattenVariableList() {
  const size_t Count = gVariableList.size();
  const size_t FirstRecord = (Count / 2 + 1) * sizeof(uint64_t);  // Behind the count and the offsets, aligned.
  ByteWriter List;
  List.U32(static_cast<uint32_t>(Count));
  for (size_t Index = 0; Index < Count; ++Index) {
    List.U32(static_cast<uint32_t>(FirstRecord + Index * sizeof(VARIABLE_RECORD)));
  }
  return List.Zeros(FirstRecord - List.Size()).Append(ElementBytes(gVariableList)).Take();
}

EFI_STATUS EFIAPI GetVariableTables(VARIABLE_TABLES* Tables) {
  if (!Tables) return EFI_INVALID_PARAMETER;
  gPublishedCache.assign(gVariableList.size(), {});
  for (size_t Index = 0; Index < std::min(gPublishedCache.size(), gVariableCache.size()); ++Index) {
    Bytes& Entry = gVariableCache[Index];
    if (!Entry.empty()) gPublishedCache[Index] = {Entry.data(), Entry.size()};
  }
  // An unchanged list keeps its address, so that one caller does not invalidate what another one holds.
  if (Bytes List = FlattenVariableList(); List != gPublishedList) gPublishedList = std::move(List);
  *Tables = {gPublishedCache.data(), reinterpret_cast<const uint32_t*>(gPublishedList.data())};
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI WriteStore(uint32_t Index, const void* Data, size_t Size) {
  return Data ? WriteVariableToStore(Index, {static_cast<const uint8_t*>(Data), Size}) : EFI_INVALID_PARAMETER;
}

void* EFIAPI ReadStore(uint32_t Index, size_t* Size) {
  auto Copy = PoolBuffer::Copy(ReadVariableFromStore(Index));
  if (Size) *Size = Copy.size();
  return Copy.Release();
}

uint8_t ShowBox(const std::u16string& Title, const std::u16string& Message, uint8_t BoxType) {
  auto* PostManager = LocateProtocol<POST_MANAGER_PROTOCOL>();
  uint8_t Choice = 0;
  const bool Shown =
      PostManager && !EFI_ERROR(PostManager->ShowPostMessageBox(Title.c_str(), Message.c_str(), BoxType, &Choice));
  return Shown ? Choice : SETUP_SERVICES_PROTOCOL::NoChoice;
}

uint8_t EFIAPI ShowMessageBoxRecord(const MESSAGE_BOX_DATA* Record, uint8_t BoxType) {
  if (!Record) return SETUP_SERVICES_PROTOCOL::NoChoice;
  const auto Text = [Record](EFI_STRING_ID Id) {
    return GetStringInPlatformLanguage(Record->HiiHandle, Id).value_or(u"");
  };
  return ShowBox(Text(Record->TitleId), Text(Record->MessageId), BoxType);
}

EFI_STATUS EFIAPI FindCached(const char16_t* Name, const EFI_GUID* Guid, void** Data, size_t* Size) {
  if (!Name || !Guid || !Data || !Size) return EFI_INVALID_PARAMETER;
  const auto Cached = FindCachedVariable(Name, *Guid);
  if (Cached.empty()) return EFI_NOT_FOUND;
  *Data = Cached.data();
  *Size = Cached.size();
  return EFI_SUCCESS;
}

size_t EFIAPI GetInputFlags() { return gInputCommitFlags; }

size_t EFIAPI ReturnZero() { return 0; }

void* EFIAPI ShowEditBox(EFI_HII_HANDLE Strings, EFI_STRING_ID TitleId, EFI_STRING_ID PromptId, char16_t* Text,
                         size_t MaxLength) {
  if (Text) RunEditBox(Strings, TitleId, PromptId, Text, MaxLength);
  return nullptr;
}

EFI_STATUS EFIAPI LaunchUserProfile(PROFILE_CALLBACK Callback) {
  if (!Callback) return EFI_INVALID_PARAMETER;
  if (RunUserProfilePage(Callback)) return EFI_SUCCESS;
  ShowBox(GetHiiString(Str::ProfileLaunchTitle), GetHiiString(Str::ProfileLaunchHint), MessageBoxType::Ok);
  return EFI_LOAD_ERROR;
}

void EFIAPI LoadDefaults() { ApplyDefaultValues(gStdDefaultsCache, nullptr); }

SETUP_SERVICES_PROTOCOL gSetupServices{
    .GetVariableTables = GetVariableTables,
    .WriteVariableToStore = WriteStore,
    .ReadVariableFromStore = ReadStore,
    .ShowMessageBoxRecord = ShowMessageBoxRecord,
    .FindCachedVariable = FindCached,
    .GetInputFlags = GetInputFlags,
    .ReturnZero = ReturnZero,
    .ShowEditBox = ShowEditBox,
    .LaunchUserProfile = LaunchUserProfile,
    .LoadDefaults = LoadDefaults,
};

}  // namespace

void InstallSetupServices() {
  InstallProtocol(gImageHandle, gSetupServices);  // Refused from the second run of setup on: it is still there.
  SignalNamedEvent(SetupEvent::ServicesReady);
}

std::span<uint8_t> FindCachedVariable(std::u16string_view Name, const EFI_GUID& Guid) {
  const auto Index = FindVariable(Name, Guid);
  if (!Index || *Index >= gVariableCache.size()) return {};
  return gVariableCache[*Index];
}
