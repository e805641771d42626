#include "boot/options/boot_now.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "boot/legacy/legacy_groups.h"
#include "boot/options/option_order.h"

namespace {

size_t CountEntries(const BOOT_OPTION& Option) { return Option.IsLegacyGroup() ? Option.LegacyDevices.size() : 1; }

bool Contains(std::span<const uint16_t> Entries, uint16_t Wanted) { return std::ranges::count(Entries, Wanted) != 0; }

/// The cached order, with the disabled options in the places of their placeholders.
OptionOrder CompleteCachedOrder() {
  OptionOrder Order = GetCachedBootOrder();
  const std::set<uint16_t> Listed(Order.begin(), Order.end());
  auto Place = Order.begin();
  for (const BOOT_OPTION& Option : gBootOptions) {
    if (Listed.contains(Option.OptionNumber)) continue;
    Place = std::find(Place, Order.end(), gUnusedBootOptionNumber);
    if (Place == Order.end()) break;
    *Place++ = Option.OptionNumber;
  }
  return Order;
}

/// Menus ask for every entry in turn, so a walk must not look each option up anew: with a thousand options that
/// would be a billion steps.
std::vector<BOOT_OPTION*> ListEntryOptions(bool InBootOrder) {
  std::vector<BOOT_OPTION*> Options;
  if (!InBootOrder) {
    for (BOOT_OPTION& Option : gBootOptions) Options.push_back(&Option);
    return Options;
  }
  std::map<uint16_t, BOOT_OPTION*> ByNumber;
  for (BOOT_OPTION& Option : gBootOptions) ByNumber.try_emplace(Option.OptionNumber, &Option);
  for (const uint16_t Number : CompleteCachedOrder()) {
    const auto Found = ByNumber.find(Number);
    if (Found == ByNumber.end()) break;
    Options.push_back(Found->second);
  }
  return Options;
}

bool IsDeviceEntryDisabled(const BootNowEntry& Entry, bool CheckOrder) {
  const auto Group = GetCachedLegacyGroup(*Entry.Option);
  if (!Group || Entry.Device >= Group->Entries.size()) return true;
  if (CheckOrder) return !Contains(Group->Entries, Entry.Option->LegacyDevices[Entry.Device].BbsIndex);
  return LEGACY_DEV_ORDER_GROUP::IsDisabled(Group->Entries[Entry.Device]);
}

std::vector<BootNowEntry> ListBootNowEntries(bool InBootOrder) {
  std::vector<BootNowEntry> Entries;
  for (BOOT_OPTION* Option : ListEntryOptions(InBootOrder)) {
    for (size_t Device = 0; Device < CountEntries(*Option); ++Device) Entries.push_back({Option, Device});
  }
  return Entries;
}

// Those of the walk that is going on, listed when first asked for: by gBootOptions, and in the cached order.
struct WalkedEntries {
  size_t Walks = 0;
  std::array<std::optional<std::vector<BootNowEntry>>, 2> Lists;
} gWalked;

}  // namespace

uint16_t CountBootNowEntries() {
  size_t Count = 0;
  for (const BOOT_OPTION& Option : gBootOptions) Count += CountEntries(Option);
  return static_cast<uint16_t>(Count);
}

BootNowWalk::BootNowWalk() { ++gWalked.Walks; }

BootNowWalk::~BootNowWalk() {
  if (--gWalked.Walks == 0) gWalked = {};
}

std::optional<BootNowEntry> FindBootNowEntry(size_t Index, bool InBootOrder) {
  if (gWalked.Walks == 0) {
    for (BOOT_OPTION* Option : ListEntryOptions(InBootOrder)) {
      if (Index < CountEntries(*Option)) return BootNowEntry{Option, Index};
      Index -= CountEntries(*Option);
    }
    return std::nullopt;
  }
  auto& Listed = gWalked.Lists[InBootOrder];
  if (!Listed) Listed = ListBootNowEntries(InBootOrder);
  return Index < Listed->size() ? std::optional((*Listed)[Index]) : std::nullopt;
}

std::optional<std::u16string> GetBootNowName(size_t Index, bool InBootOrder) {
  const auto Entry = FindBootNowEntry(Index, InBootOrder);
  if (!Entry || Entry->Option->IsHidden()) return std::nullopt;
  return Entry->Option->IsLegacyGroup() ? Entry->Option->LegacyDevices[Entry->Device].Name : Entry->Option->Description;
}

bool IsBootNowEntryDisabled(size_t Index, bool InBootOrder, bool CheckOrder) {
  const auto Entry = FindBootNowEntry(Index, InBootOrder);
  if (!Entry) return true;
  // The order counts only as far as there are options: anything behind that is left over from before.
  const auto InOrder = [&] {
    const OptionOrder Order = GetCachedBootOrder();
    return Contains(std::span{Order}.first(std::min(Order.size(), gBootOptions.size())), Entry->Option->OptionNumber);
  };
  const bool Enabled = CheckOrder ? InOrder() : Entry->Option->IsActive();
  return !Enabled || (Entry->Option->IsLegacyGroup() && IsDeviceEntryDisabled(*Entry, CheckOrder));
}
