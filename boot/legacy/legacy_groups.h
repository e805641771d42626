// Legacy (BBS) boot options each stand for a group of devices of one kind. This keeps the groups' order, in
// "LegacyDevOrder" and in its cached copy, where a disabled device is held as gUnusedBootOptionNumber.
// What the engine calls to edit, save and default that copy is declared in engine/boot_manager.h.
#pragma once

#include <optional>

#include "boot/legacy/legacy_order.h"
#include "boot/options/boot_options.h"

/// The group whose device priorities setup is editing. Removing an option invalidates it.
extern BOOT_OPTION* gCurrentLegacyGroup;

/// The BBS_DEVICE_TYPE of a legacy group.
uint32_t GetLegacyDeviceType(const BOOT_OPTION& Option);

/// Picks the n-th legacy group that is not hidden, if there is one.
void SelectLegacyGroup(size_t Position);

/// Gives each legacy option of "BootOrder" its group and devices, and drops the options and groups that do not pair.
void RebuildLegacyDevOrder();

/// The option's group as setup is editing it; nothing when it is damaged.
std::optional<LEGACY_DEV_ORDER_GROUP> GetCachedLegacyGroup(const BOOT_OPTION& Option);

/// The device that the one at this offset would swap places with; itself when it cannot move that way.
std::optional<uint16_t> GetAdjacentLegacyDevice(size_t QuestionOffset, bool Up);

/// Replaces Cached by the default groups of the options in "BootOrder".
void RebuildCachedLegacyDevOrder(Bytes& Cached, ByteSpan Defaults);
