#include "engine/variables/cache.h"

#include <algorithm>
#include <array>

#include "engine/forms/tables.h"
#include "engine/front_end.h"
#include "engine/hooks.h"
#include "engine/state.h"
#include "engine/strings/languages.h"
#include "engine/variables/config_routing.h"
#include "engine/variables/orders.h"
#include "platform/uefi/variable.h"

VARIABLE_CACHE gVariableCache;
VARIABLE_CACHE gStdDefaultsCache;
VARIABLE_CACHE gMfgDefaultsCache;
VARIABLE_CACHE gSetupEntryCache;

namespace {

// The stores as they were last read.
VARIABLE_CACHE gNvramSnapshot;

// The engine's own bookkeeping, a change of which is no edit by the user.
constexpr std::array<uint32_t, 20> QuietVariables{4,  9,  10, 11, 12, 13, 14, 15, 17, 18,
                                                  19, 20, 22, 24, 25, 26, 27, 28, 29, 30};

bool IsHeldInMemory(uint32_t Declared, uint32_t Stored) {
  return (Declared & EFI_VARIABLE_NON_VOLATILE) && !(Stored & EFI_VARIABLE_NON_VOLATILE);
}

// The copy in memory makes way for the write, and comes back as it was when the store still has no room.
EFI_STATUS WriteOverMemoryCopy(const NvramVariable& Stored, ByteSpan Data) {
  uint32_t Found = 0;
  const auto Old = Stored.Read(&Found);
  if (!Old || !IsHeldInMemory(Stored.Attributes, Found)) return EFI_INVALID_PARAMETER;
  const NvramVariable InMemory{Stored.Name, Stored.Guid, Found};
  InMemory.Delete();
  const EFI_STATUS Status = Stored.Write(Data);
  if (EFI_ERROR(Status)) InMemory.Write(*Old);
  return Status;
}

Bytes ReadDirect(VARIABLE_RECORD& Record) {
  if (Record.Attributes == 0) Record.Attributes = VariableAccess::StoredRuntime;
  // The record takes the stored attributes, since a write with any others would be refused.
  uint32_t Attributes = 0;
  auto Data = NvramVariable{Record.Name, Record.Guid}.Read(&Attributes);
  if (!Data) return {};
  // Where the store had no room, the board keeps a store in memory for this boot. The record stays as declared, so
  // that a save still tries the store and tells the user when it has no room.
  if (!IsHeldInMemory(Record.Attributes, Attributes)) Record.Attributes = Attributes;
  return std::move(*Data);
}

// The count changes while setup runs, so it is fresh even in a reused snapshot.
void RefreshDynamicPageCount(VARIABLE_CACHE& Snapshot) {
  constexpr size_t Index = VarIndex::DynamicPageCount;
  if (const auto Count = ReadAt<uint16_t>(ReadVariableFromStore(Index))) WriteAt(Snapshot[Index], 0, *Count);
}

const VARIABLE_CACHE& ReadStoreSnapshot() {
  if (gNvramSnapshot.size() == gVariableList.size() && gPostStatus > PostStatus::Setup) {
    RefreshDynamicPageCount(gNvramSnapshot);
    return gNvramSnapshot;
  }
  VARIABLE_CACHE Stores(gVariableList.size());
  for (size_t Index = 0; Index < Stores.size(); ++Index) Stores[Index] = ReadVariableFromStore(Index);
  return gNvramSnapshot = std::move(Stores);
}

void ToEditedForm(size_t Index, Bytes& Entry) {
  if (Entry.empty()) return;
  if (Index == VarIndex::BootOrder) MaskDisabledOptions(OptionKind::Boot, Entry);
  if (Index == VarIndex::DriverOrder) MaskDisabledOptions(OptionKind::Driver, Entry);
  if (Index == VarIndex::LegacyDevOrder) MaskDisabledLegacyDevices(Entry);
}

// A store that lives only in the cache has nothing stored to start from but its defaults. Without them its questions
// would read zeros, which for the option-deletion questions name option 0 instead of "no option".
Bytes CacheOnlyStart(size_t Index) {
  const bool CacheOnly = gVariableList[Index].Flags & VARIABLE_FLAG_CACHE_ONLY;
  return CacheOnly && Index < gStdDefaultsCache.size() ? gStdDefaultsCache[Index] : Bytes{};
}

// A cache may be older than the variable list.
Bytes& EntryOf(VARIABLE_CACHE& Cache, size_t Index) {
  if (Cache.size() < gVariableList.size()) Cache.resize(gVariableList.size());
  return Cache[Index];
}

// A cache of one entry would pass for a loaded one, and be saved.
void EnsureVariableCache() {
  if (gVariableCache.empty()) LoadVariableCache();
}

void ReplaceByLanguageIndex(ByteSpan StoredLanguage, std::span<uint8_t> Value) {
  const auto& Languages = LanguageTable();
  const auto Found = std::ranges::find(Languages, LanguageCodeOf(StoredLanguage), &LANGUAGE_ENTRY::AsciiCode);
  if (Found == Languages.end()) return;
  const uint16_t Position = Found - Languages.begin();
  std::ranges::fill(Value, 0);
  std::memcpy(Value.data(), &Position, std::min(Value.size(), sizeof Position));
}

std::optional<Bytes> LanguageCodeAt(size_t Position) {
  const auto& Languages = LanguageTable();
  if (Position >= Languages.size()) return std::nullopt;
  return ByteWriter().AsciiZ(Languages[Position].AsciiCode).Take();
}

// Whether the value is a choice that stands for a new content of the whole variable.
bool NeedsConversion(size_t Index, size_t Width) {
  return Index == VarIndex::Language || (IsOrderVariable(Index) && Width == sizeof(uint16_t));
}

std::optional<Bytes> ConvertQuestionValue(size_t Index, size_t Offset, ByteSpan Value) {
  const uint16_t Choice = ReadAt<uint16_t>(Value).value_or(Value.front());
  switch (Index) {
    case VarIndex::Language: return LanguageCodeAt(Choice);
    case VarIndex::BootOrder: return EditOrderSlot(OptionKind::Boot, GetCachedVariable(Index), Offset, Choice);
    case VarIndex::DriverOrder: return EditOrderSlot(OptionKind::Driver, GetCachedVariable(Index), Offset, Choice);
    default: return ApplyLegacyPriorityChange(Offset, Choice);
  }
}

}  // namespace

Bytes ReadVariableFromStore(size_t Index) {
  if (Index >= gVariableList.size()) return {};
  VARIABLE_RECORD& Record = gVariableList[Index];
  if (Record.Flags & VARIABLE_FLAG_CACHE_ONLY) return GetCachedVariable(Index);
  if (IsDirectVariable(Index, Record)) return ReadDirect(Record);
  Bytes Data;
  if (IsFormSetRemoved(Record.HiiHandle) || EFI_ERROR(ExtractVariableConfig(Record, 0, Record.Size, Data))) return {};
  return Data;
}

std::optional<Bytes> ReadStoredEntry(size_t Index) {
  Bytes Stored = ReadVariableFromStore(Index);
  if (Stored.empty() && Index < gSetupEntryCache.size()) return gSetupEntryCache[Index];
  if (Stored.empty()) return std::nullopt;
  ToEditedForm(Index, Stored);
  return Stored;
}

EFI_STATUS WriteStoreOnly(size_t Index, ByteSpan Data) {
  if (Index >= gVariableList.size() || Data.empty()) return EFI_INVALID_PARAMETER;
  const VARIABLE_RECORD& Record = gVariableList[Index];
  if (Record.Flags & VARIABLE_FLAG_NO_WRITE) return EFI_SUCCESS;
  if (!IsDirectVariable(Index, Record)) return RouteVariableConfig(Record, Data);
  // Attributes of 0 would delete the variable.
  const uint32_t Attributes = Record.Attributes ? Record.Attributes : VariableAccess::StoredRuntime;
  const NvramVariable Stored{Record.Name, Record.Guid, Attributes};
  const EFI_STATUS Status = Stored.Write(Data);
  return Status == EFI_INVALID_PARAMETER ? WriteOverMemoryCopy(Stored, Data) : Status;
}

EFI_STATUS WriteVariableToStore(size_t Index, ByteSpan Data) {
  const EFI_STATUS Status = WriteStoreOnly(Index, Data);
  if (!EFI_ERROR(Status)) RefreshCacheEntry(Index);
  return Status;
}

void FreeStoreSnapshot() { gNvramSnapshot.clear(); }

EFI_STATUS LoadVariableCache(const VARIABLE_CACHE* Fallback) {
  if (gVariableList.empty()) return EFI_NOT_FOUND;
  if (!gVariableCache.empty()) FreeStoreSnapshot();
  gVariableCache.assign(gVariableList.size(), {});
  gVariableCache = ReadStoreSnapshot();
  for (size_t Index = 0; Index < gVariableCache.size(); ++Index) {
    Bytes& Entry = gVariableCache[Index];
    if (Entry.empty() && Fallback && Index < Fallback->size()) Entry = (*Fallback)[Index];
    if (Entry.empty()) Entry = CacheOnlyStart(Index);
    ToEditedForm(Index, Entry);
  }
  return EFI_SUCCESS;
}

void ReloadCacheEntry(VARIABLE_CACHE& Cache, size_t Index) {
  Bytes Stored = ReadVariableFromStore(Index);
  if (&Cache == &gVariableCache) ToEditedForm(Index, Stored);
  // Copied, not moved: other drivers hold pointers into the entry.
  if (!Stored.empty()) EntryOf(Cache, Index) = Stored;
}

void RefreshCacheEntry(size_t Index) {
  EnsureVariableCache();
  ReloadCacheEntry(gVariableCache, Index);
}

EFI_STATUS AccessCacheEntry(CacheReadAccess, VARIABLE_CACHE& Cache, size_t Index, size_t Offset,
                            std::span<uint8_t> Buffer) {
  if (Index >= gVariableList.size() || Buffer.empty()) return EFI_INVALID_PARAMETER;
  if (EntryOf(Cache, Index).empty()) ReloadCacheEntry(Cache, Index);
  const Bytes& Entry = EntryOf(Cache, Index);
  if (Entry.empty()) return EFI_INVALID_PARAMETER;
  std::ranges::fill(Buffer, 0);
  if (Offset < Entry.size())
    std::copy_n(&Entry[Offset], std::min(Buffer.size(), Entry.size() - Offset), Buffer.begin());
  return EFI_SUCCESS;
}

EFI_STATUS AccessCacheEntry(CacheWriteAccess, VARIABLE_CACHE& Cache, size_t Index, size_t Offset, ByteSpan Buffer) {
  if (Index >= gVariableList.size() || Buffer.empty()) return EFI_INVALID_PARAMETER;
  Bytes& Entry = EntryOf(Cache, Index);
  if (Entry.size() < Offset + Buffer.size()) Entry.resize(Offset + Buffer.size());
  std::memmove(&Entry[Offset], Buffer.data(), Buffer.size());
  return EFI_SUCCESS;
}

EFI_STATUS GetQuestionValue(size_t Index, size_t Offset, size_t Width, void* Value, bool UseDefaults) {
  if (!Value) return EFI_INVALID_PARAMETER;
  VARIABLE_CACHE& Cache = UseDefaults || gVariableCache.empty() ? gStdDefaultsCache : gVariableCache;
  const std::span Buffer{static_cast<uint8_t*>(Value), Width};
  const EFI_STATUS Status = AccessCacheEntry(CacheRead, Cache, Index, Offset, Buffer);
  if (Index == VarIndex::Language && !EFI_ERROR(Status)) ReplaceByLanguageIndex(GetVariableValue(Index), Buffer);
  return Status;
}

EFI_STATUS SetQuestionValueQuiet(size_t Index, size_t Offset, size_t Width, const void* Value) {
  if (Index >= gVariableList.size() || Width == 0 || !Value) return EFI_INVALID_PARAMETER;
  EnsureVariableCache();
  const ByteSpan Data{static_cast<const uint8_t*>(Value), Width};
  if (!NeedsConversion(Index, Width)) return AccessCacheEntry(CacheWrite, gVariableCache, Index, Offset, Data);
  const auto Converted = ConvertQuestionValue(Index, Offset, Data);
  if (!Converted) return EFI_INVALID_PARAMETER;
  EntryOf(gVariableCache, Index) = *Converted;
  return EFI_SUCCESS;
}

EFI_STATUS SetQuestionValue(size_t Index, size_t Offset, size_t Width, const void* Value) {
  EFI_STATUS Status = SetQuestionValueQuiet(Index, Offset, Width, Value);
  if (EFI_ERROR(Status)) return Status;
  if (Index == VarIndex::Language) {
    Status = WriteVariableToStore(Index, GetCachedVariable(Index));
    OnTextSetupLanguageChanged();
  }
  if (std::ranges::count(QuietVariables, Index) == 0) {
    CallHook(HOOK_VALUE_CHANGED);
    gValuesChanged = true;
  }
  return Status;
}

Bytes GetCachedVariable(size_t Index) { return Index < gVariableCache.size() ? gVariableCache[Index] : Bytes{}; }

Bytes GetVariableValue(size_t Index) {
  Bytes Cached = GetCachedVariable(Index);
  return Cached.empty() ? ReadVariableFromStore(Index) : Cached;
}
