// The two boot screens that the start screen opens: the boot page, where the user drags the boot options into a new
// order, and the BBS menu, which boots the device that the user picks.
#pragma once

#include "gui/pages/model/page_node.h"
#include "platform/uefi/formats/bytes.h"

extern NodeRef gBootPageTree;
extern NodeRef gBbsMenuTree;

// Each screen is built once for each run of setup, from the options that exist then.
void BuildBootPage();
void BuildBbsMenuPage();
// Each lies over the current page, which stays the current one.
void ShowBootPage();
void ShowBbsMenuPage();
// Rebuilds the boot page's entries from "BootOrder" as NVRAM holds it. EFI_NOT_FOUND without one.
EFI_STATUS FillBootPageList();

// Which picture a boot option gets. Every option that is not one of the others counts as a drive.
enum class BootDeviceClass : uint16_t { Floppy = 1, Drive = 2, Disc = 3, Usb = 5 };
BootDeviceClass GetDevicePathClass(ByteSpan Path);
// A number that names no option counts as a drive.
BootDeviceClass GetBootOptionDeviceClass(uint16_t Number);
