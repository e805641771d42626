// What the boot menus share: the list of entries, the user's choice, and booting it with its fallbacks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/protocols/post_manager.h"

// One boot-now entry (see boot_now.h).
struct BBS_MENU_ITEM {
  std::optional<std::u16string> Name;  // Nothing for a hidden option.
  uint32_t Index = 0;
};

// In the order of the boot-now indexes.
extern std::vector<BBS_MENU_ITEM> gBbsMenuItems;

// The boot-now index chosen in the last menu; 0 after ESC.
extern size_t gBbsMenuSelection;

// Also prepares setup's entry, so this is where the setup password is asked for.
EFI_STATUS BuildBbsMenuItems();

// True for an entry that a menu offers: it is neither hidden nor disabled.
bool IsBbsMenuItemOffered(const BBS_MENU_ITEM& Item);

// Lets the user choose among gBbsMenuItems and "Enter Setup" with that popup, which may be the graphical one. Sets
// gBbsMenuSelection or requests setup, and returns the popup's status.
EFI_STATUS ChooseBootDevice(PostOperation::PopupMenu* ShowPopup);

// Boots the choice, and then the other enabled entries in order, for as long as each returns. Nothing happens if setup
// was requested.
void BootFromBbsMenu();

// Two text-mode menus for the boot-menu hook: a popup, and a plain list.
void ShowBootDevicePopup();
void ShowBbsMenu();
