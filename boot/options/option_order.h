// "BootOrder" and "DriverOrder": lists of option numbers, kept in step with the options that exist.
#pragma once

#include <span>
#include <vector>

#include "platform/uefi/base.h"

using OptionOrder = std::vector<uint16_t>;

/// As stored in NVRAM; empty when absent.
OptionOrder ReadBootOrder();
EFI_STATUS WriteBootOrder(const OptionOrder& Order);

/// As setup is editing it: disabled entries hold gUnusedBootOptionNumber.
OptionOrder GetCachedBootOrder();

/// The visible options keep their order; the hidden ones follow in any order.
void MoveHiddenOptionsBack(bool IsDriver, std::span<uint16_t> Order);

/// The order with the entries that Shown lists put in Shown's order, each in one of the places that those entries held.
/// The others stay where they are. Shown must hold each of those numbers once, or the order is returned as it is.
OptionOrder MergeShownOrder(const OptionOrder& Order, std::span<const uint16_t> Shown);

/// Rewrites the stored order as: the active options that it lists, the other active ones, the inactive ones.
EFI_STATUS ReconcileBootOrder();
void ReconcileDriverOrder();

/// Swaps each entry that belongs at the back with the next one that does not.
void MoveToBack(std::span<uint16_t> Entries, auto BelongsAtBack) {
  auto Front = Entries.begin();
  for (uint16_t& Entry : Entries) {
    if (!BelongsAtBack(Entry)) std::swap(*Front++, Entry);
  }
}
