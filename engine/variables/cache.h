// The variable cache: the stores' contents while they are being edited. Front ends read and change values only here;
// only a save writes the stores.
#pragma once

#include <optional>

#include <cstring>
#include <span>
#include <vector>

#include "engine/variables/variable_list.h"

// A whole store; empty when it has not been, or cannot be, read.
using VARIABLE_CACHE_ENTRY = Bytes;
// One entry per variable index; a cache that has not been loaded has none.
using VARIABLE_CACHE = std::vector<VARIABLE_CACHE_ENTRY>;

extern VARIABLE_CACHE gVariableCache;
extern VARIABLE_CACHE gStdDefaultsCache;
extern VARIABLE_CACHE gMfgDefaultsCache;
extern VARIABLE_CACHE gSetupEntryCache;  // The graphical setup's copy of gVariableCache as it started.

// The stores themselves, by either route. A store that cannot be read gives no bytes.
Bytes ReadVariableFromStore(size_t Index);
// The store's contents as the cache holds them. Some drivers cannot read a store back; such a store is taken to hold
// what its entry held as setup started, which may be no bytes (read as zeros). Nothing when neither is known.
std::optional<Bytes> ReadStoredEntry(size_t Index);
// Reloads the cache entry afterwards.
EFI_STATUS WriteVariableToStore(size_t Index, ByteSpan Data);
// Leaves the cache alone.
EFI_STATUS WriteStoreOnly(size_t Index, ByteSpan Data);

// Rebuilds gVariableCache; a store that cannot be read takes its entry of Fallback.
EFI_STATUS LoadVariableCache(const VARIABLE_CACHE* Fallback = nullptr);
// Makes the next load read every store again.
void FreeStoreSnapshot();
// Reloads one entry; it is kept when the store cannot be read.
void RefreshCacheEntry(size_t Index);
void ReloadCacheEntry(VARIABLE_CACHE& Cache, size_t Index);

// Raw access to one entry, read or written as the first argument says. A read beyond the entry's end gives zeros; a
// write beyond it grows the entry. An entry that has not been read yet is loaded from its store for a read.
//   AccessCacheEntry(CacheWrite, gStdDefaultsCache, Index, Offset, Default);
struct CacheReadAccess {};
struct CacheWriteAccess {};
inline constexpr CacheReadAccess CacheRead;
inline constexpr CacheWriteAccess CacheWrite;
EFI_STATUS AccessCacheEntry(CacheReadAccess, VARIABLE_CACHE& Cache, size_t Index, size_t Offset,
                            std::span<uint8_t> Buffer);
EFI_STATUS AccessCacheEntry(CacheWriteAccess, VARIABLE_CACHE& Cache, size_t Index, size_t Offset, ByteSpan Buffer);

// Values as questions see them: the language is an index, and a write to a slot of an order rearranges that order.
EFI_STATUS GetQuestionValue(size_t Index, size_t Offset, size_t Width, void* Value, bool UseDefaults = false);
// Counts as an edit (hook, gValuesChanged), and stores a new language at once. It leaves gPlatformLangCache alone.
EFI_STATUS SetQuestionValue(size_t Index, size_t Offset, size_t Width, const void* Value);
EFI_STATUS SetQuestionValueQuiet(size_t Index, size_t Offset, size_t Width, const void* Value);

// A copy of the cached store; no bytes when there is none.
Bytes GetCachedVariable(size_t Index);
// The cached store, or else the store's contents.
Bytes GetVariableValue(size_t Index);

// GetQuestionValue for a number or a record; zero when the store cannot be read.
template <class T>
T GetCachedValue(size_t Index, size_t Offset = 0) {
  T Value{};
  GetQuestionValue(Index, Offset, sizeof Value, &Value);
  return Value;
}

template <class T>
EFI_STATUS SetCachedValue(size_t Index, size_t Offset, const T& Value) {
  return SetQuestionValue(Index, Offset, sizeof Value, &Value);
}
