// QEMU names the devices that were given a boot index, in their order, as Open Firmware paths in its "bootorder" file.
// A boot from one of them needs only those devices, so the board connects them before anything else.
#pragma once

#include <string_view>

#include "platform/uefi/formats/bytes.h"

namespace Board {

// The UEFI device path of what an Open Firmware path names, behind the PCI root bridge's own path, as far as the path
// leads through PCI devices, bridges and USB ports; empty when it does not start at that bridge.
Bytes TranslateBootDevicePath(std::string_view Path, ByteSpan PciRoot);

// The paths of the "bootorder" file, one a line, with the NUL that may end it.
std::vector<std::string_view> SplitBootOrder(ByteSpan File);

// Connects each device of the platform's boot order as far as its path leads, and the device itself with all that it
// holds. False when the platform gives no order or none of its devices could be reached.
bool ConnectBootOrderDevices();

}  // namespace Board
