#include "boot/options/option_order.h"

#include <algorithm>

#include "boot/legacy/legacy_groups.h"
#include "boot/options/boot_now.h"
#include "boot/variables.h"
#include "engine/variables/cache.h"

namespace {

constexpr NvramVariable DriverOrderVariable{u"DriverOrder", EFI_GLOBAL_VARIABLE};
constexpr NvramVariable BootOptionCountVariable{u"BootManager", BootManagerGuid, VariableAccess::Volatile};
constexpr NvramVariable DriverOptionCountVariable{u"DriverManager", "C0B4FB05-15E5-4588-9FE9-B3D39C067715"_guid,
                                                  VariableAccess::Volatile};

OptionOrder ReadOrder(const NvramVariable& Variable) { return ReadArray<uint16_t>(Variable.Read().value_or(Bytes{})); }

const BOOT_OPTION* FindOption(bool IsDriver, uint16_t Number) {
  return IsDriver ? FindDriverOption(Number) : FindBootOption(Number);
}

OptionOrder Reconcile(bool IsDriver, const OptionOrder& Stored) {
  OptionOrder Order;
  const auto Append = [&Order](const BOOT_OPTION* Option, bool Active) {
    if (Option && Option->IsActive() == Active && std::ranges::count(Order, Option->OptionNumber) == 0)
      Order.push_back(Option->OptionNumber);
  };
  for (const uint16_t Number : Stored) Append(FindOption(IsDriver, Number), true);
  for (const bool Active : {true, false}) {
    for (const BOOT_OPTION& Option : IsDriver ? gDriverOptions : gBootOptions) Append(&Option, Active);
  }
  MoveHiddenOptionsBack(IsDriver, Order);
  return Order;
}

}  // namespace

OptionOrder ReadBootOrder() { return ReadOrder(BootOrderVariable); }

EFI_STATUS WriteBootOrder(const OptionOrder& Order) { return BootOrderVariable.Write(ElementBytes(Order)); }

OptionOrder GetCachedBootOrder() { return ReadArray<uint16_t>(GetVariableValue(VarIndex::BootOrder)); }

void MoveHiddenOptionsBack(bool IsDriver, std::span<uint16_t> Order) {
  MoveToBack(Order, [IsDriver](uint16_t Number) {
    const BOOT_OPTION* Option = FindOption(IsDriver, Number);
    return Option && Option->IsHidden();
  });
}

OptionOrder MergeShownOrder(const OptionOrder& Order, std::span<const uint16_t> Shown) {
  // A number that the order lists twice holds a place only where it comes first.
  std::vector<bool> IsPlace(Order.size());
  OptionOrder Places;
  for (size_t Index = 0; Index < Order.size(); ++Index) {
    const bool Listed = std::ranges::find(Shown, Order[Index]) != Shown.end();
    IsPlace[Index] = Listed && std::ranges::find(Places, Order[Index]) == Places.end();
    if (IsPlace[Index]) Places.push_back(Order[Index]);
  }
  if (!std::ranges::is_permutation(Places, Shown)) return Order;
  OptionOrder Merged = Order;
  auto Next = Shown.begin();
  for (size_t Index = 0; Index < Merged.size(); ++Index) {
    if (IsPlace[Index]) Merged[Index] = *Next++;
  }
  return Merged;
}

EFI_STATUS ReconcileBootOrder() {
  const EFI_STATUS Status = WriteBootOrder(Reconcile(false, ReadBootOrder()));
  RebuildLegacyDevOrder();
  RefreshCacheEntry(VarIndex::BootOrder);
  RefreshCacheEntry(VarIndex::LegacyDevOrder);
  BootOptionCountVariable.WriteValue(static_cast<uint16_t>(gBootOptions.size()));
  BootNowCountVariable.WriteValue(CountBootNowEntries());
  return Status;
}

void ReconcileDriverOrder() {
  DriverOrderVariable.Write(ElementBytes(Reconcile(true, ReadOrder(DriverOrderVariable))));
  DriverOptionCountVariable.WriteValue(static_cast<uint16_t>(gDriverOptions.size()));
  RefreshCacheEntry(VarIndex::DriverOrder);
}
