// A short text for a device path, to tell controllers apart in lists.
#pragma once

#include <string>

#include "platform/uefi/base.h"

// At most 511 characters: "PCI(1F|2)\ATA(Pri,Ma)\".
std::u16string DevicePathToDisplayText(ByteSpan Path);
