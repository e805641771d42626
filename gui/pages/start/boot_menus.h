// The two graphical menus that boot one entry now.
#pragma once

#include <cstddef>

#include "gui/pages/model/page_node.h"

// The menu that POST asks for. It returns when the user wants setup, or nothing has booted.
void ShowGraphicalBootMenu();
// The "Boot Menu" dialog inside setup: the boot-now entries that can boot, and "Cancel".
void ShowGuiBootMenu();
PAGE_NODE& BuildBootMenuTree();
// With an index of all ones the list asks for its lines; any other is the position of the line that was chosen.
EFI_STATUS BootMenuListCallback(PAGE_NODE& List, size_t Index);

// F8. The board decides whether the easy page offers the "Boot Menu" dialog; elsewhere the key does nothing.
void OpenBootMenuHotKey();

// False while the boot flow keeps the machine in setup, and for a user without the administrator's rights.
bool MayLaunchFromSetup();
// Boots a boot-now entry unless launches are blocked, and shows the current page if that returns.
void BootEntryFromSetup(size_t Index);
