// Console control, which the platform lacks. It appears only once the consoles are connected, because its arrival isn//
// what makes the setup driver draw the POST screen.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS ConsoleControlEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
