#include <algorithm>

#include "boot/options/boot_options.h"
#include "boot/options/option_order.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "engine/variables/variable_list.h"
#include "gui/pages/dialogs/confirm_box.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/start/boot_entries.h"
#include "gui/pages/start/boot_pages.h"
#include "gui/pages/start/front_page.h"
#include "gui/pages/start/order_grid.h"
#include "gui/pages/start/screen_frame.h"
#include "gui/pages/styles.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/system/legacy_bios.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"

NodeRef gBootPageTree;

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;
using namespace ScreenFrame;

enum : NodeId { EntryGrid = 1 };

constexpr int32_t GridTop = ContentTop + 5 * Theme::Grid;

// "BootOrder" as the entries were made from it, and the order that the user has dragged them into.
OptionOrder gStoredBootOrder;
std::optional<OptionOrder> gNewBootOrder;

void WriteNewBootOrder() {
  if (gNewBootOrder) {
    if (const EFI_STATUS Status = WriteBootOrder(*gNewBootOrder); EFI_ERROR(Status)) {
      GuiMessageBoxIdText(Str::SubmitError, Format(GetHiiString(Str::SettingsNotSaved), Status));
      return ShowBootPage();
    }
    // Else a later save would write the order from before.
    RefreshCacheEntry(VarIndex::BootOrder);
    gStoredBootOrder = *std::exchange(gNewBootOrder, std::nullopt);
  }
  ShowFrontPage();
}

void ConfirmBootOrderButton() {
  ShowConfirmBox(Str::SaveAndExit, Str::SaveAndExitQuestion, {WriteNewBootOrder, ShowBootPage});
}

void KeepDroppedOrder(PAGE_NODE& Grid) { gNewBootOrder = MergeShownOrder(gStoredBootOrder, ListGridOrder(Grid)); }

void FocusFirstEntry(PAGE_NODE& Root) { FocusFirstInside(FindNodeById(&Root, EntryGrid)); }

constexpr ITEM_TYPE ItemBootPage{.OnCancel = ConfirmBootOrderButton, .OnFocusNeeded = FocusFirstEntry};

// clang-format off
constexpr LAYOUT_ROW BootPageRows[] = {
    {.Layout = PageContainer, .Look = Styles::Page, .Style = {NavigationMode(NAV_MODE::Wrap)}, .Type = &ItemBootPage},
    {.Layout = Label, .Box = {ContentLeft, ContentTop, ContentWidth}, .Look = Styles::Heading, .Text = Str::BootOrderHeading},
    {.Id = EntryGrid, .Layout = ScrollGrid, .Box = {ContentLeft, GridTop, ContentWidth, ContentBottom - GridTop},
     .Style = {Prop::Direction(Orientation::Vertical), Spacing(Theme::Grid)}, .Type = &ItemOrderGrid,
     .Handler = KeepDroppedOrder},
    {.Layout = Button, .Box = {FooterButtonX, FooterButtonY}, .Look = Styles::Button,
     .Text = Str::ApplyBootOrder, .Handler = ConfirmBootOrderButton},
};
// clang-format on

bool IsShownOption(const BOOT_OPTION* Option) { return Option && !Option->IsHidden(); }

}  // namespace

void ShowBootPage() {
  if (!gBootPageTree) return;
  ShowPage(gBootPageTree);
  TagGridItems(*FindNodeById(gBootPageTree, EntryGrid));
}

BootDeviceClass GetDevicePathClass(ByteSpan Path) {
  const std::vector<DevicePathNode> Nodes = DevicePathNodes(Path);
  if (Nodes.empty()) return BootDeviceClass::Drive;
  if (Nodes.front().Kind == PathKind::CdRom) return BootDeviceClass::Disc;
  if (Nodes.front().Kind != PathKind::Bbs) return BootDeviceClass::Drive;
  switch (ReadAt<uint16_t>(Nodes.front().Payload()).value_or(0)) {
    case BBS_FLOPPY: return BootDeviceClass::Floppy;
    case BBS_CDROM: return BootDeviceClass::Disc;
    case BBS_USB: return BootDeviceClass::Usb;
    default: return BootDeviceClass::Drive;
  }
}

BootDeviceClass GetBootOptionDeviceClass(uint16_t Number) {
  const BOOT_OPTION* Option = FindBootOption(Number);
  return Option ? GetDevicePathClass(Option->DevicePath) : BootDeviceClass::Drive;
}

void BuildBootPage() {
  gNewBootOrder.reset();
  BuildFramedScreen(gBootPageTree, BootPageRows, Str::BootPageTitle, Str::BootPageHint);
  FillBootPageList();
  AtSetupExit([] {
    gNewBootOrder.reset();
    gStoredBootOrder = {};
  });
}

EFI_STATUS FillBootPageList() {
  PAGE_NODE* Entries = FindNodeById(gBootPageTree, EntryGrid);
  if (!Entries) return EFI_NOT_READY;
  FreeChildNodes(*Entries);
  gNewBootOrder.reset();
  gStoredBootOrder = ReadBootOrder();
  if (gStoredBootOrder.empty()) return EFI_NOT_FOUND;

  // Each option has one entry, which its number names. Hidden ones keep their places, out of sight.
  std::vector<uint16_t> Shown;
  for (const uint16_t Number : gStoredBootOrder) {
    const BOOT_OPTION* Option = FindBootOption(Number);
    if (!IsShownOption(Option) || std::ranges::count(Shown, Number)) continue;
    Shown.push_back(Number);
    AppendBootEntry(*Entries,
                    {.Name = Option->Description, .Class = GetDevicePathClass(Option->DevicePath), .Tag = Number});
  }
  if (gBootPageTree->Control) TagGridItems(*Entries);
  return EFI_SUCCESS;
}
