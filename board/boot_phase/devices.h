// Connects the board's devices, in the order that the platform's drivers need, and no more of them than that.
#pragma once

#include "platform/uefi/base.h"

namespace Board {

// Finds the PCI devices and ends the phase in which only the firmware's own code runs.
void EnumerateBuses();

// The screen, the PS/2 keyboard and everything on USB; without a screen, the serial port. The consoles are connected
// even when the variables that list them cannot be written, whose status this returns.
EFI_STATUS ConnectConsoles();

// Storage and whatever else there is; network cards only when the network stack is switched on.
void ConnectOtherDevices();

// Lets newly loaded drivers take those devices over from the firmware's own.
void DisconnectOtherDevices();

}  // namespace Board
