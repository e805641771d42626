// Starts an operating system. Each of these returns only when the launch fails or the loader comes back.
#pragma once

#include <span>
#include <string_view>

#include "platform/uefi/base.h"

/// RemainingOrder is the rest of the boot order being walked, this option first; it sets the legacy devices'
/// priorities.
EFI_STATUS LaunchBootOption(uint16_t Number, std::span<const uint16_t> RemainingOrder = {});

/// Boots an entry of the boot menus (see boot_now.h).
EFI_STATUS BootNowByIndex(size_t Index);

/// How a launch is announced. A boot option's failures are reported as status codes; a search's are expected. A
/// recovery, made where no boot option can be stored, tells the other drivers nothing, as the platform's own recovery
/// does: the variable service takes the ready-to-boot signal as its cue to compact a full store, for some forty
/// seconds.
enum class LaunchWay { BootOption, Search, Recovery };

/// Both try every place in turn until one launch succeeds. EFI_UNSUPPORTED when there is no place to try.
EFI_STATUS BootFileFromFileSystems(std::u16string_view File, LaunchWay Way = LaunchWay::Search);
EFI_STATUS BootFirmwareVolumeFile(const EFI_GUID& File);

EFI_STATUS LaunchDevicePath(ByteSpan Path, ByteSpan LoadOptions, LaunchWay Way);
