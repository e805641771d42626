// What the board tells setup about the machine: the processor's name and clock, the memory and its slots, the memory
// profiles, and the board's register file. The processor's name and the memory size are QEMU's own; QEMU reports no
// memory clock, so that reads 0, and the memory profiles are the board's choice only.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS PlatformInfoEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
