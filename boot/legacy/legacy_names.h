// The names of the legacy BIOS's boot devices.
#pragma once

#include <optional>
#include <string>

#include "boot/legacy/legacy_bios.h"

/// The BIOS's own description, or else place and kind; then the size. At most 50 characters.
std::u16string BuildLegacyDeviceName(const BbsInfo& Info, uint16_t BbsIndex);

/// Where the device is attached: "Primary Master", "USB 2". The path's last node that says so counts.
std::optional<std::u16string> GetLegacyDevicePathName(ByteSpan Path, uint16_t BbsIndex,
                                                      std::span<const HDD_INFO> Channels);
