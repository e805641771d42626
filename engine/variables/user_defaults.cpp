// The user's defaults are one variable: a count, then a record and its data for each store.
#include <algorithm>

#include "engine/hooks.h"
#include "engine/messages.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "engine/variables/defaults.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"

namespace {

constexpr size_t NameField = VARIABLE_RECORD::MaxNameLength + 1;

struct USER_DEFAULTS_RECORD {
  uint32_t VarIndex;  // When it was saved; other form sets may have shifted it since.
  EFI_GUID Guid;
  std::u16string Name;
  ByteSpan Data;
};

// These describe the machine as it is now, or hold a drive's passwords.
bool BelongsToUserDefaults(size_t Index) {
  using namespace VarIndex;
  constexpr std::array Excluded{UserDefaults,   DriverCallbackList, DriveSecurity, BootOrder,
                                LegacyDevOrder, BootOptionCount,    BootNowCount};
  return std::ranges::count(Excluded, Index) == 0 && gVariableCache[Index].size() <= UINT16_MAX;
}

// How much of the entry's start is neither saved nor restored.
size_t SecretSize(size_t Index) {
  return Index == VarIndex::Passwords ? std::min(SetupPasswordsSize, gVariableCache[Index].size()) : 0;
}

size_t CachedCount() { return std::min(gVariableCache.size(), gVariableList.size()); }

Bytes BuildImage() {
  ByteWriter Out;
  uint32_t Count = 0;
  Out.U32(Count);
  for (size_t Index = 0; Index < CachedCount(); ++Index) {
    if (!BelongsToUserDefaults(Index)) continue;
    const ByteSpan Entry = gVariableCache[Index];
    Out.U32(Index).U16(Entry.size()).Guid(gVariableList[Index].Guid).Write(gVariableList[Index].Name);
    Out.Zeros(SecretSize(Index)).Append(Entry.subspan(SecretSize(Index)));
    ++Count;
  }
  WriteAt(Out.Span(), 0, Count);
  return Out.Take();
}

// The records up to the first one that leaves the image.
std::vector<USER_DEFAULTS_RECORD> ParseImage(ByteSpan Image) {
  std::vector<USER_DEFAULTS_RECORD> Records;
  ByteReader In{Image};
  for (uint32_t Count = In.U32(); Count > 0; --Count) {
    const uint32_t Index = In.U32();
    const uint16_t Size = In.U16();
    USER_DEFAULTS_RECORD Record{Index, In.Guid(), In.Utf16Field(NameField), In.Bytes(Size)};
    if (!In.Ok()) break;
    Records.push_back(std::move(Record));
  }
  return Records;
}

std::optional<size_t> FindTarget(const USER_DEFAULTS_RECORD& Record) {
  const size_t Size = Record.Data.size();
  const auto IsNamed = [&](size_t Index) { return gVariableList[Index].Is(Record.Name, Record.Guid); };
  if (Record.VarIndex < CachedCount() && IsNamed(Record.VarIndex) && gVariableCache[Record.VarIndex].size() == Size) {
    return Record.VarIndex;
  }
  for (size_t Index = 0; Index < CachedCount(); ++Index) {
    if (IsNamed(Index) && gVariableList[Index].Size == Size && gVariableCache[Index].size() >= Size) return Index;
  }
  return std::nullopt;
}

}  // namespace

EFI_STATUS SaveUserDefaults() {
  // The cache takes the image only from the store, so one that does not fit cannot make every later save fail.
  const EFI_STATUS Status = WriteVariableToStore(VarIndex::UserDefaults, BuildImage());
  if (EFI_ERROR(Status)) ShowEngineMessage(Str::SubmitError, Format(GetHiiString(Str::UserDefaultsNotSaved), Status));
  return Status;
}

void RestoreUserDefaults() {
  const Bytes Image = GetCachedVariable(VarIndex::UserDefaults);
  if (Image.empty()) return;
  for (const USER_DEFAULTS_RECORD& Record : ParseImage(Image)) {
    const auto Index = FindTarget(Record);
    if (!Index || !BelongsToUserDefaults(*Index)) continue;
    const size_t Kept = std::min(SecretSize(*Index), Record.Data.size());
    AccessCacheEntry(CacheWrite, gVariableCache, *Index, Kept, Record.Data.subspan(Kept));
  }
  CallHook(HOOK_AFTER_RESTORE_USER_DEFAULTS);
  gResetRequired = true;
}
