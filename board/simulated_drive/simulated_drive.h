// QEMU's disks have no ATA security, so this driver plays one drive that has. It holds no data. Its passwords last, and
// every start is a power-on for it: locked if it has a user password, not frozen, and with five attempts.
//
// A real board's storage driver offers the same two protocols and sends the commands to its drives.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS SimulatedDriveEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
