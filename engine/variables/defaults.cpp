#include "engine/variables/defaults.h"

#include <algorithm>

#include "engine/boot_manager.h"
#include "engine/forms/form_sets.h"
#include "engine/forms/opcodes.h"
#include "engine/hooks.h"
#include "engine/questions/callbacks.h"
#include "engine/variables/store_image.h"

Bytes gSavedLanguageValue;

namespace {

// The language and the orders are stored in another form than their questions see.
bool HasStoredDefault(const CONTROL_RECORD& Control) {
  const uint32_t Index = Control.VariableIndex;
  return Control.Question && Control.DefaultsWidth != 0 && Index != VarIndex::Language &&
         Index != VarIndex::BootOrder && Index != VarIndex::LegacyDevOrder;
}

void WriteControlDefaults(const CONTROL_RECORD& Control) {
  const size_t Offset = GetQuestionOffset(Control);
  AccessCacheEntry(CacheWrite, gMfgDefaultsCache, Control.VariableIndex, Offset, Control.MfgDefault);
  AccessCacheEntry(CacheWrite, gStdDefaultsCache, Control.VariableIndex, Offset, Control.StdDefault);
}

void ApplyDefaultsImageEntry(size_t Index, const STORE_IMAGE_INFO& Info, Bytes& Entry) {
  const auto Found = GetStoreVariable(Info, gVariableList[Index].Name, gVariableList[Index].Guid);
  if (!Found) return;
  const size_t Kept = Index == VarIndex::Passwords ? std::min({SetupPasswordsSize, Entry.size(), Found->size()}) : 0;
  Entry.resize(std::max(Entry.size(), Found->size()));
  std::ranges::copy(Found->subspan(Kept), Entry.begin() + Kept);
}

void ApplyDefaultsImage(const char16_t* Name, VARIABLE_CACHE& Cache) {
  const auto Image = NvramVariable{Name, DefaultsImageGuid}.Read();
  if (!Image) return;
  const STORE_IMAGE_INFO Info = InitStoreImage(*Image);
  for (size_t Index = 0; Index < Cache.size(); ++Index) ApplyDefaultsImageEntry(Index, Info, Cache[Index]);
}

void LoadDefaultsImages() {
  VARIABLE_CACHE Stores(gVariableList.size());
  for (size_t Index = 0; Index < Stores.size(); ++Index) Stores[Index] = ReadVariableFromStore(Index);
  gMfgDefaultsCache = gStdDefaultsCache = std::move(Stores);

  for (const PAGE_RECORD& Page : gPageTable) {
    for (const CONTROL_RECORD& Control : Page.Controls) {
      if (Page.HiiHandle && HasStoredDefault(Control)) WriteControlDefaults(Control);
    }
  }
  ApplyDefaultsImage(u"StdDefaults", gStdDefaultsCache);
  ApplyDefaultsImage(u"MfgDefaults", gMfgDefaultsCache);
}

// The orders have no manufacturing default, and a standard one only when the board keeps it in a variable.
void SetDefaultOrder(size_t Index, Bytes Order) {
  if (Index >= gVariableList.size()) return;
  gStdDefaultsCache[Index] = std::move(Order);
  gMfgDefaultsCache[Index].clear();
}

EFI_STATUS WriteFullPasswordVariable() {
  constexpr size_t Index = VarIndex::Passwords;
  if (ReadVariableFromStore(Index).size() >= PasswordVariableSize) return EFI_SUCCESS;
  Bytes Passwords = GetCachedVariable(Index);
  Passwords.resize(PasswordVariableSize);
  const EFI_STATUS Status = WriteVariableToStore(Index, Passwords);
  ReloadCacheEntry(gStdDefaultsCache, Index);
  ReloadCacheEntry(gMfgDefaultsCache, Index);
  return Status;
}

}  // namespace

EFI_STATUS LoadDefaultsCaches() {
  LoadDefaultsImages();
  gSavedLanguageValue = ReadVariableFromStore(VarIndex::Language);
  SetDefaultOrder(VarIndex::BootOrder, DefaultBootOrder.Read().value_or(Bytes{}));
  SetDefaultOrder(VarIndex::DriverOrder, DefaultDriverOrder.Read().value_or(Bytes{}));
  const auto LegacyOrder = DefaultLegacyDevOrder.Read();
  SetDefaultOrder(VarIndex::LegacyDevOrder, LegacyOrder ? MatchDefaultLegacyDevOrder(*LegacyOrder) : Bytes{});
  CallHook(HOOK_DEFAULTS_LOADED);
  return EFI_SUCCESS;
}

void ApplyControlDefaults(EFI_HII_HANDLE HiiHandle, size_t FirstNewIndex) {
  const std::array Caches{&gVariableCache, &gStdDefaultsCache, &gMfgDefaultsCache};
  for (VARIABLE_CACHE* Cache : Caches) Cache->resize(gVariableList.size());

  std::vector<bool> Unreadable(gVariableList.size());
  for (size_t Index = FirstNewIndex; Index < gVariableList.size(); ++Index) {
    const Bytes Stored = ReadVariableFromStore(Index);
    Unreadable[Index] = Stored.empty();
    for (VARIABLE_CACHE* Cache : Caches) (*Cache)[Index] = Stored;
  }

  for (const PAGE_RECORD& Page : gPageTable) {
    if (Page.HiiHandle != HiiHandle) continue;
    for (const CONTROL_RECORD& Control : Page.Controls) {
      if (!HasStoredDefault(Control) || Control.VariableIndex == VarIndex::None) continue;
      WriteControlDefaults(Control);
      if (Unreadable[Control.VariableIndex]) {
        AccessCacheEntry(CacheWrite, gVariableCache, Control.VariableIndex, GetQuestionOffset(Control),
                         Control.StdDefault);
      }
    }
  }
}

EFI_STATUS UpgradePasswordVariable() {
  EFI_STATUS Status = BuildSetupTables();
  if (!EFI_ERROR(Status)) {
    CallAllQuestionCallbacks(EFI_BROWSER_ACTION_FORM_OPEN);
    LoadDefaultsCaches();
    LoadVariableCache(&gStdDefaultsCache);
    CallAllQuestionCallbacks(EFI_BROWSER_ACTION_RETRIEVE);
    Status = WriteFullPasswordVariable();
  }
  FreeStoreSnapshot();
  return Status;
}
