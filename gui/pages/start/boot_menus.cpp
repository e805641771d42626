#include "gui/pages/start/boot_menus.h"

#include "boot/launch/launch.h"
#include "boot/menus/boot_menu.h"
#include "boot/options/boot_now.h"
#include "boot/post/post_state.h"
#include "boot/variables.h"
#include "engine/hooks.h"
#include "engine/state.h"
#include "gui/pages/dialogs/dialog.h"
#include "gui/pages/dialogs/list_popup.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/model/items.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/mode_switch.h"
#include "gui/pages/styles.h"
#include "platform/protocols/setup_stores.h"
#include "resources/string_ids.h"

namespace {

using enum LAYOUT_TYPE;

/// The index by which the list asks for its lines.
constexpr size_t FillRequest = SIZE_MAX;

NodeRef gBootMenuTree;
size_t gBootMenuEntryCount = 0;
/// For each boot-now entry when the dialog opened: it cannot boot, and is not listed.
std::vector<bool> gBootMenuHidden;

void OnBootMenuListChosen(PAGE_NODE& List) { BootMenuListCallback(List, List.Item.Current); }

}  // namespace

EFI_STATUS BootMenuListCallback(PAGE_NODE& List, size_t Index) {
  if (Index == FillRequest) {
    gBootMenuHidden.clear();
    List.Item.Options.clear();
    const BootNowWalk Walk;
    for (size_t Entry = 0; Entry < gBootMenuEntryCount; ++Entry) {
      const auto Name = GetBootNowName(Entry);
      gBootMenuHidden.push_back(!Name || IsBootNowEntryDisabled(Entry));
      if (!gBootMenuHidden.back()) List.Item.Options.push_back(*Name);
    }
    return EFI_SUCCESS;
  }
  for (size_t Entry = 0, Shown = 0; Entry < gBootMenuHidden.size(); ++Entry) {
    if (gBootMenuHidden[Entry] || Shown++ != Index) continue;
    BootEntryFromSetup(Entry);
    break;
  }
  return EFI_SUCCESS;
}

PAGE_NODE& BuildBootMenuTree() {
  using namespace Prop;
  enum : NodeId { Column = 1, List };
  constexpr int32_t Left = 256, Width = 512, Top = Theme::BandTop + 2, Height = 408;
  // The column is the band, under the edge that tops it; the title, the rule and the list stand one below the other.
  // clang-format off
  static constexpr LAYOUT_ROW Rows[] = {
      {.Layout = Dialog, .Look = Styles::Overlay, .Type = &ItemDialog},
      {.Layout = ImageItem, .Look = Styles::Dimmer},
      {.Layout = ImageItem, .Box = {.Y = Theme::BandTop}, .Look = Styles::BandEdge},
      {.Id = Column, .Layout = Row, .Box = {.Y = Top, .Height = Height}, .Look = Styles::Band,
       .Style = {LeftMargin(Left), TopMargin(8), HGap(Theme::DesignWidth)}},
      {.Parent = Column, .Layout = Label, .Box = {.Width = Width}, .Look = Styles::DialogTitle,
       .Text = Str::BootMenuTitle},
      {.Parent = Column, .Layout = Separator, .Box = {.Width = Width}, .Look = Styles::DialogSeparator},
      {.Id = List, .Parent = Column, .Layout = ListBox, .Box = {0, 8, Width, 272}, .Look = Styles::ListBox,
       .Type = &ItemOptionList, .Handler = OnBootMenuListChosen},
      {.Layout = Button, .Box = {638, 594}, .Look = Styles::Button, .Text = Str::Cancel, .Handler = ShowCurrentPageAgain},
  };
  // clang-format on
  PAGE_NODE& Tree = BuildPageTree(gBootMenuTree, Rows);
  BootMenuListCallback(*FindNodeById(&Tree, List), FillRequest);
  return Tree;
}

EFI_STATUS RunBootNowPopup() { return ChooseBootDevice(GuiPopupList); }

void ShowGraphicalBootMenu() {
  RunBootNowPopup();
  RunOutsideSetup([] { CallHook(HOOK_BOOT_MENU_SELECTION, BootFromBbsMenu); });
}

void ShowGuiBootMenu() {
  if (gSystemAccessLevel == AccessLevel::User) return;
  gBootMenuEntryCount = CountBootNowEntries();
  if (gBootMenuEntryCount == 0) {
    GuiMessageBoxIds(Str::BootMenuTitle, Str::NoBootableDevices);
    return;
  }
  ShowPage(&BuildBootMenuTree(), nullptr);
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
