// What the pages need of the firmware update, which lies above them and defines it.
#pragma once

// Opens the page that updates from a storage device.
void OpenFlashUpdatePage();
// Whether the variable "EnterPlioUpdate" asks for that page.
bool IsFlashUpdatePageRequested();
