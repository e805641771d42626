// Tells which connector of the mainboard a drive is plugged into.
#pragma once

#include "platform/uefi/base.h"

constexpr uint16_t M2SocketPort = 6;
constexpr uint16_t UnknownSataPort = 255;

/// Counted from 0, where the print on the board counts from 1.
uint16_t GetSataPortIndex(EFI_HANDLE Disk);
