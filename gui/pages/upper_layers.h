// What the pages need of the firmware update, which lies above them and defines it.
#pragma once

// Opens the page that updates from a storage device.
void OpenFlashUpdatePage();
// Whether this boot is a flash update or a recovery, which has that page in place of setup.
bool IsFlashBootMode();
// Whether the variable "EnterPlioUpdate" asks for that page.
bool IsFlashUpdatePageRequested();
