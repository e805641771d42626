// The legacy BIOS, on boards that have one: its table of boot devices, their priorities, and booting through it.
#pragma once

#include <optional>
#include <span>

#include "boot/options/boot_options.h"
#include "platform/uefi/system/legacy_bios.h"

/// The legacy BIOS's own tables.
struct BbsInfo {
  std::span<HDD_INFO> Channels;
  std::span<BBS_TABLE> Devices;
};

/// Nothing without a legacy BIOS.
std::optional<BbsInfo> GetBbsInfo();

/// With an empty path, the legacy BIOS chooses. EFI_NOT_FOUND when there is none.
EFI_STATUS LegacyBoot(ByteSpan Path);

/// Ranks the devices of the legacy groups among these options, in this order.
void SetBbsPriorities(std::span<const uint16_t> Options);

/// Ranks that device of the group first, and the others behind it in boot order.
EFI_STATUS MoveLegacyDeviceFirst(const BOOT_OPTION& Option, size_t Position);

/// After a legacy boot has come back: gives the legacy BIOS one more turn for each further device of the group.
void RetryLegacyGroupDevices();
