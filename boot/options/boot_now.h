// The flat list that boot menus show: one entry for each boot option, and for a legacy group one for each device.
#pragma once

#include <optional>
#include <string>

#include "boot/options/boot_options.h"

struct BootNowEntry {
  BOOT_OPTION* Option;
  size_t Device;  ///< The position in a legacy group's devices; else 0.
};

/// Hidden options count too.
uint16_t CountBootNowEntries();

/// Menus ask for every entry in turn. While one of these lives, the entries are found in one walk over the options,
/// which must not change meanwhile; otherwise each look-up walks them anew.
class BootNowWalk {
 public:
  BootNowWalk();
  ~BootNowWalk();
  BootNowWalk(const BootNowWalk&) = delete;
  BootNowWalk& operator=(const BootNowWalk&) = delete;
};

/// The entries are numbered over gBootOptions, as BootNowByIndex does it, or with InBootOrder over the cached order.
std::optional<BootNowEntry> FindBootNowEntry(size_t Index, bool InBootOrder = false);

/// Nothing for a hidden option.
std::optional<std::u16string> GetBootNowName(size_t Index, bool InBootOrder = false);

/// With CheckOrder the user's unsaved edits of the orders decide, instead of the option's stored state.
bool IsBootNowEntryDisabled(size_t Index, bool InBootOrder = false, bool CheckOrder = false);
