#include "boot/menus/boot_menu.h"
#include "boot/options/boot_now.h"
#include "gui/pages/dialogs/confirm_box.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/start/boot_entries.h"
#include "gui/pages/start/boot_menus.h"
#include "gui/pages/start/boot_pages.h"
#include "gui/pages/start/front_page.h"
#include "gui/pages/start/screen_frame.h"
#include "gui/pages/styles.h"
#include "resources/string_ids.h"

NodeRef gBbsMenuTree;

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;
using namespace ScreenFrame;

enum : NodeId { EntryList = 1 };

// The front page stays the current page under the menu, so that is where a returning launch comes back to.
void ConfirmLeaveBbsMenuButton() {
  ShowConfirmBox(Str::SaveAndExit, Str::SaveAndExitQuestion, {[] { ShowPage(gFrontPageTree); }, ShowBbsMenuPage});
}

// A blocked launch leaves the menu as it is.
void BootEntry(PAGE_NODE& Entry) {
  if (MayLaunchFromSetup()) BootEntryFromSetup(Entry.Item.Tag);
}

void FocusFirstEntry(PAGE_NODE& Root) { FocusFirstInside(FindNodeById(&Root, EntryList)); }

constexpr ITEM_TYPE ItemBbsMenu{.OnCancel = ConfirmLeaveBbsMenuButton, .OnFocusNeeded = FocusFirstEntry};

// clang-format off
constexpr LAYOUT_ROW BbsMenuRows[] = {
    {.Layout = PageContainer, .Look = Styles::Page, .Style = {NavigationMode(NAV_MODE::Wrap)}, .Type = &ItemBbsMenu},
    {.Id = EntryList, .Layout = VerticalList, .Box = {ContentLeft, ContentTop, ContentWidth, ContentBottom - ContentTop},
     .Style = {Spacing(Theme::Grid), StartMargin(Theme::Grid)}},
    {.Layout = Button, .Box = {FooterButtonX, FooterButtonY}, .Look = Styles::Button,
     .Text = Str::LeaveBbsMenu, .Handler = ConfirmLeaveBbsMenuButton},
};
// clang-format on

BootDeviceClass GetEntryClass(const BBS_MENU_ITEM& Item) {
  const auto Entry = FindBootNowEntry(Item.Index);
  return Entry ? GetDevicePathClass(Entry->Option->DevicePath) : BootDeviceClass::Drive;
}

}  // namespace

void ShowBbsMenuPage() { ShowPage(gBbsMenuTree); }

void BuildBbsMenuPage() {
  PAGE_NODE& Root = BuildFramedScreen(gBbsMenuTree, BbsMenuRows, Str::BbsMenuTitle, Str::BbsMenuHint);
  PAGE_NODE& List = *FindNodeById(&Root, EntryList);
  // A hidden option has no name, and is not offered.
  const BootNowWalk Walk;
  for (const BBS_MENU_ITEM& Item : gBbsMenuItems) {
    if (!IsBbsMenuItemOffered(Item)) continue;
    AppendBootEntry(List, {.Name = *Item.Name, .Class = GetEntryClass(Item), .Tag = Item.Index, .Handler = BootEntry});
  }
}
