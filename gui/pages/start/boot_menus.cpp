#include "gui/pages/start/boot_menus.h"

#include "boot/launch/launch.h"
#include "boot/menus/boot_menu.h"
#include "boot/options/boot_now.h"
#include "boot/post/post_state.h"
#include "boot/variables.h"
#include "engine/hooks.h"
#include "engine/state.h"
#include "gui/pages/dialogs/list_dialog.h"
#include "gui/pages/dialogs/list_popup.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/mode_switch.h"
#include "platform/protocols/setup_stores.h"
#include "resources/string_ids.h"

namespace {

std::vector<size_t> ListOfferedEntries() {
  std::vector<size_t> Entries;
  for (size_t Index = 0; Index < CountBootNowEntries(); ++Index) {
    if (GetBootNowName(Index) && !IsBootNowEntryDisabled(Index)) Entries.push_back(Index);
  }
  return Entries;
}

void BootChosenEntry(PAGE_NODE& List) {
  const std::vector<size_t> Entries = ListOfferedEntries();
  if (List.Item.Current < Entries.size()) BootEntryFromSetup(Entries[List.Item.Current]);
}

}  // namespace

void ShowGraphicalBootMenu() {
  ChooseBootDevice(GuiPopupList);
  RunOutsideSetup([] { CallHook(HOOK_BOOT_MENU_SELECTION, BootFromBbsMenu); });
}

void ShowGuiBootMenu() {
  if (gSystemAccessLevel == AccessLevel::User) return;
  std::vector<std::u16string> Names;
  for (const size_t Index : ListOfferedEntries()) Names.push_back(*GetBootNowName(Index));
  if (Names.empty()) {
    GuiMessageBoxIds(Str::BootMenuTitle, Str::NoBootableDevices);
    return;
  }
  ShowListDialog({.Title = Str::BootMenuTitle, .Lines = std::move(Names), .OnChoose = BootChosenEntry});
}

bool MayLaunchFromSetup() { return !gPostFlags.StayInSetup && gSystemAccessLevel != AccessLevel::User; }

void BootEntryFromSetup(size_t Index) {
  if (MayLaunchFromSetup()) RunOutsideSetup([&] { BootNowByIndex(Index); });
  ShowCurrentPage();
}

void OpenBootMenuHotKey() {
  const auto Board = ReadStore<BoardFeatureStore>();
  if (Board && Board->EasyModeBootMenu && IsEasyPageShown()) ShowGuiBootMenu();
}
