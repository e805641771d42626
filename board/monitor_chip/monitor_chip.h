// The board's hardware-monitor chip, simulated: QEMU has none. It offers the chip's banked registers, its readings,
// and one reading protocol per voltage that the tuning pages show. The variable of monitor_override.h fixes readings.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS MonitorChipEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
