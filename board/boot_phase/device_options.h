// The board's own Boot#### options: one for each volume that holds the removable-media boot file.
#pragma once

#include "platform/uefi/base.h"

namespace Board {

// Adds options for new volumes at the end of the boot order and removes those of volumes that are gone. An option
// that anyone else wrote is never touched, and neither is the place or state that the user gave one of ours, nor one
// on USB while USB is not connected. Returns the status of an option that could not be written.
EFI_STATUS UpdateDeviceBootOptions();

}  // namespace Board
