// Legacy (BBS) boot options each stand for a group of devices of one kind. This keeps the groups' order, in
// "LegacyDevOrder" and in its cached copy, where a disabled device is held as gUnusedBootOptionNumber.
#pragma once

#include <optional>

#include "boot/options/boot_options.h"

/// The group whose device priorities setup is editing. Removing an option invalidates it.
extern BOOT_OPTION* gCurrentLegacyGroup;

/// Picks the n-th legacy group that is not hidden, if there is one.
void SelectLegacyGroup(size_t Position);

/// Gives each legacy option of "BootOrder" its group and devices, and drops the options and groups that do not pair.
void RebuildLegacyDevOrder();

/// The whole cached variable after the priority question at this offset of it was set to a BBS index or "disabled".
/// Nothing when the offset is no place of gCurrentLegacyGroup.
std::optional<Bytes> ApplyLegacyPriorityChange(size_t QuestionOffset, uint16_t NewValue);

/// The device that the one at this offset would swap places with; itself when it cannot move that way.
std::optional<uint16_t> GetAdjacentLegacyDevice(size_t QuestionOffset, bool Up);

/// Stores the cached order and "DisabledDevs". The groups of Cached are rearranged to follow the stored "BootOrder".
EFI_STATUS SaveLegacyDevOrder(Bytes& Cached);

/// Replaces Cached by the default groups of the options in "BootOrder".
void RebuildCachedLegacyDevOrder(Bytes& Cached, ByteSpan Defaults);

/// The default groups in the order of the stored ones. Nothing when the two variables cannot be compared.
std::optional<Bytes> MatchDefaultLegacyDevOrder(ByteSpan Defaults);
