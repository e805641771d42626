// What the pages need of the firmware update, which lies above them and defines it.
#pragma once

#include "platform/uefi/base.h"

// Opens the page that updates from a storage device. The status is that of clearing "EnterPlioUpdate".
EFI_STATUS OpenFlashUpdatePage();
// The same, for the action table.
void OpenFlashUpdatePageAction();
// Whether the variable "EnterPlioUpdate" asks for that page.
bool IsFlashUpdatePageRequested();
