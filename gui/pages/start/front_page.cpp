#include "gui/pages/start/front_page.h"

#include <algorithm>

#include "boot/launch/launch.h"
#include "gui/pages/actions/setup_actions.h"
#include "gui/pages/graphical_setup.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/start/boot_menus.h"
#include "gui/pages/start/boot_pages.h"
#include "gui/pages/start/order_grid.h"
#include "gui/pages/start/screen_frame.h"
#include "gui/pages/styles.h"
#include "platform/protocols/boot/post_files.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"

NodeRef gFrontPageTree;

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;

enum : NodeId { ButtonGrid = 1 };

constexpr char16_t ShellFileName[] = u"shell.efi";

// Null until the user drags a button; then the rows in their new order.
std::optional<std::vector<uint16_t>> gFrontPageOrder;

void EnterSetupButton() { EnterAdvancedSetup(); }

void LeaveSetupButton() { ExitSetup(); }

void LaunchShell() {
  if (EFI_ERROR(BootFirmwareVolumeFile(PostFile::Shell))) BootFileFromFileSystems(ShellFileName);
}

// A boot flow that keeps the machine in setup allows no program to start either.
void LaunchShellButton() {
  if (!MayLaunchFromSetup()) return;
  RunOutsideSetup(LaunchShell);
  ShowCurrentPage();
}

void ShowBootPageButton() { ShowBootPage(); }

void ShowBbsMenuButton() { ShowBbsMenuPage(); }

void KeepDroppedOrder(PAGE_NODE& Grid) { gFrontPageOrder = ListGridOrder(Grid); }

void FocusFirstButton(PAGE_NODE& Root) { FocusFirstInside(FindNodeById(&Root, ButtonGrid)); }

constexpr ITEM_TYPE ItemFrontPage{.OnFocusNeeded = FocusFirstButton, .PutsInputPanelAway = true};

constexpr int32_t CardWidth = 156;
constexpr int32_t CardHeight = 320;
constexpr int32_t CardGap = 16;
constexpr int32_t GridTop = 105;
constexpr int32_t GridHeight = 508;
constexpr int32_t CaptionHeight = 24;

// Such a button takes its size from its picture, its caption and the insets.
constexpr NODE_PROPERTY CardLook[] = {
    Y((GridHeight - CardHeight) / 2),
    FontSize(Theme::PromptFontSize),
    Font(HeadingFontGuid),
    AlignX(Alignment::Centre),
    AlignY(Alignment::Centre),
    IconPlace(IconPlacement::AboveText),
    IconSize(ScreenFrame::CardIconSize),
    TextWidth(CardWidth - 2 * Theme::Grid),
    InsetX(Theme::Grid),
    InsetY((CardHeight - ScreenFrame::CardIconSize - CaptionHeight) / 2),
    TextColour(Theme::SoftText),
    HoverTextColour(Theme::Text),
    FocusTextColour(Theme::Accent),
    HoverFocusTextColour(Theme::Accent),
    PaintFill(),
    PaintOutline(),
};

// The order in which the table lists the buttons is also the order of the first start.
struct FRONT_PAGE_BUTTON {
  uint16_t Row;
  EFI_STRING_ID Text;
  uint16_t Picture;
  void (*Handler)();
};

constexpr FRONT_PAGE_BUTTON FrontPageButtons[] = {
    {FrontPageRow::EnterSetup, Str::FrontSetupButton, Img::FrontEnterSetup, EnterSetupButton},
    {FrontPageRow::LeaveSetup, Str::LeaveSetup, Img::FrontLeaveSetup, LeaveSetupButton},
    {FrontPageRow::Shell, Str::BuiltInShell, Img::FrontShell, LaunchShellButton},
    {FrontPageRow::BootPage, Str::BootOrderHeading, Img::FrontBootOrder, ShowBootPageButton},
    {FrontPageRow::BootMenu, Str::FrontBootMenuButton, Img::FrontBootMenu, ShowBbsMenuButton},
};
static_assert(std::size(FrontPageButtons) == FrontPageButtonCount);

// clang-format off
constexpr LAYOUT_ROW FrontPageRows[] = {
    {.Layout = PageContainer, .Look = Styles::Page, .Style = {NavigationMode(NAV_MODE::Wrap)}, .Type = &ItemFrontPage},
    {.Id = ButtonGrid, .Layout = ScrollGrid,
     .Box = {ScreenFrame::ContentLeft, GridTop, ScreenFrame::ContentWidth, GridHeight},
     .Style = {Prop::Direction(Orientation::Horizontal), Spacing(CardGap)}, .Type = &ItemOrderGrid,
     .Handler = KeepDroppedOrder},
};
// clang-format on

void AppendButton(PAGE_NODE& Grid, const FRONT_PAGE_BUTTON& Button) {
  AppendLayoutRow(Grid, {.Layout = LAYOUT_TYPE::Button,
                         .Look = CardLook,
                         .Style = {Icon(Button.Picture)},
                         .Text = Button.Text,
                         .Tag = Button.Row,
                         .Handler = Button.Handler});
}

}  // namespace

std::vector<uint16_t> PlanFrontPageOrder(ByteSpan Stored) {
  const auto IsButton = [](uint16_t Row) { return Row >= FrontPageRow::EnterSetup && Row < FrontPageRow::End; };
  std::vector<uint16_t> Order;
  const auto IsPlaced = [&](uint16_t Row) { return std::ranges::find(Order, Row) != Order.end(); };
  ByteReader In{Stored};
  // A trailing odd byte is no entry.
  const auto ReadEntry = [&] { return In.Remaining() >= sizeof(uint16_t) ? std::optional{In.U16()} : std::nullopt; };
  std::optional<uint16_t> Entry = ReadEntry();
  for (uint16_t Slot = 0; Slot < FrontPageButtonCount; ++Slot) {
    if (Entry && IsButton(*Entry) && !IsPlaced(*Entry)) {
      Order.push_back(*Entry);
      Entry = ReadEntry();
      continue;
    }
    // Such an entry is not used up: the slot takes its own button, or the first that is still free.
    uint16_t Row = FrontPageRow::EnterSetup + Slot;
    if (IsPlaced(Row)) Row = FrontPageRow::EnterSetup;
    while (IsPlaced(Row)) ++Row;
    Order.push_back(Row);
  }
  return Order;
}

void BuildFrontPage() {
  gFrontPageOrder.reset();
  PAGE_NODE& Root = BuildFramedScreen(gFrontPageTree, FrontPageRows, Str::FrontPageTitle, Str::FrontPageFooter);
  PAGE_NODE& Buttons = *FindNodeById(&Root, ButtonGrid);
  const std::optional<Bytes> Stored = FrontPageOrderVariable.Read();
  for (const uint16_t Row : PlanFrontPageOrder(Stored ? ByteSpan(*Stored) : ByteSpan())) {
    AppendButton(Buttons, *std::ranges::find(FrontPageButtons, Row, &FRONT_PAGE_BUTTON::Row));
  }
  AtSetupExit([] { gFrontPageOrder.reset(); });
}

void ShowFrontPage() {
  if (!gFrontPageTree) return;
  SwitchToPage(gFrontPageTree);
  TagGridItems(*FindNodeById(gFrontPageTree, ButtonGrid));
}

// After a failed write the order stays, for the next save to try again.
void SaveFrontPageOrder() {
  if (gFrontPageOrder && !EFI_ERROR(FrontPageOrderVariable.Write(ElementBytes(*gFrontPageOrder)))) {
    gFrontPageOrder.reset();
  }
}
