// Connects the board's devices, in the order that the platform's drivers need, and no more of them than that.
#pragma once

#include "platform/uefi/base.h"

namespace Board {

// Finds the PCI devices and ends the phase in which only the firmware's own code runs.
void EnumerateBuses();

// The screen and the PS/2 keyboard; without a screen, the serial port. The consoles are connected even when the
// variables that list them cannot be written, whose status this returns. A USB keyboard needs ConnectUsb as well.
EFI_STATUS ConnectConsoles();

// Whether a keyboard works without USB: a PS/2 keyboard, or the terminal on the serial port.
bool HasKeyboardOutsideUsb();

// Whether a device path leads through a USB port.
bool IsOnUsb(ByteSpan Path);

// Operating systems write paths that start at the partition, wherever its disk is attached. This is the whole path of
// such a partition on a drive that is connected; any other path comes back as it is.
Bytes WholePath(const Bytes& Path);

// Connects the controllers on the way to the device that the path leads to, each only towards the next, and then the
// device with everything that it holds. False when some part of the path is not found, or it leads to a network
// card while the network stack is switched off.
bool ConnectDevicePath(ByteSpan Path);

// Every USB controller and what is plugged into it, once.
void ConnectUsb();
bool IsUsbConnected();

// Storage and whatever else there is; network cards only when the network stack is switched on.
void ConnectOtherDevices();
bool AreOtherDevicesConnected();

// Whether the device that the path leads to is behind what the board has not connected yet.
bool MayBeWaiting(ByteSpan Path);

// Lets newly loaded drivers take those devices over from the firmware's own.
void DisconnectOtherDevices();

}  // namespace Board
