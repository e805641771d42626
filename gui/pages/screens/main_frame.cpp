#include "gui/pages/screens/main_frame.h"

#include "engine/questions/refresh_events.h"
#include "gui/pages/actions/save_popup.h"
#include "gui/pages/actions/setup_actions.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_events.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/panels/faq_cards.h"
#include "gui/pages/panels/hardware_monitor.h"
#include "gui/pages/panels/tool_buttons.h"
#include "gui/pages/questions/question_rows.h"
#include "gui/pages/screens/date_time_page.h"
#include "gui/pages/screens/mode_switch.h"
#include "gui/pages/screens/page_bodies.h"
#include "gui/pages/screens/page_tabs.h"
#include "gui/pages/styles.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"

NodeRef gMainFrameTree;
bool gBoardSwitch9 = false;

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;
namespace Id = FrameId;

constexpr int32_t ScreenWidth = Theme::DesignWidth;
constexpr int32_t HeaderHeight = Theme::FrameHeaderHeight;
constexpr int32_t TabBarHeight = Theme::TabHeight;
constexpr int32_t FooterTop = Theme::FrameFooterTop;
constexpr int32_t FooterHeight = Theme::DesignHeight - FooterTop;
constexpr int32_t MonitorLeft = 840;
constexpr int32_t MonitorTop = HeaderHeight + TabBarHeight;
// A round of the hardware monitor's eleven readings takes about two seconds.
constexpr uint8_t MonitorTickTenths = 2;

bool MayRefresh() { return gRefreshEnabled && gUiSettled; }

void RefreshTimedRows() {
  if (!MayRefresh()) return;
  RefreshCountdowns(gCurrentPageBody);
  UpdateNodeWidgets(gCurrentPageBody);
}

void RefreshSignalledRows() {
  if (!MayRefresh() || !ProcessRefreshEvents()) return;
  RefreshPageRows(gCurrentPageBody);
  UpdateNodeWidgets(gCurrentPageBody);
}

void GoBack() {
  if (!OpenParentPage()) ConfirmExitWithoutSaving();
}

constexpr ITEM_TYPE ItemFrameRoot{.OnCancel = GoBack, .OnTimer = RefreshTimedRows, .OnFocusNeeded = FocusCurrentPage};
constexpr ITEM_TYPE ItemPages{.OnTimer = RefreshSignalledRows};

// clang-format off
constexpr LAYOUT_ROW FrameRows[] = {
    {.Layout = PageContainer, .Look = Styles::Page, .Style = {NavigationMode(NAV_MODE::Row)}, .Type = &ItemFrameRoot},

    {.Layout = ImageItem, .Box = {0, 0, ScreenWidth, MonitorTop}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {0, HeaderHeight, ScreenWidth}, .Look = Styles::Hairline},
    {.Layout = ImageItem, .Box = {0, MonitorTop - 1, ScreenWidth}, .Look = Styles::Hairline},
    {.Id = Id::Logo, .Layout = ImageItem, .Box = {22, 7, 89, 35}, .Style = {Image(Img::FrameLogo)}},
    {.Layout = ImageItem, .Box = {128, 16, 0, 18}, .Look = Styles::UprightRule},
    {.Layout = Label, .Box = {144, 9, 480}, .Look = Styles::Body,
     .Style = {MinHeight(32), AlignY(Alignment::Centre), TextColour(Theme::SecondaryText)}, .Text = Str::AdvancedModeTitle},

    {.Id = Id::Pages, .Layout = SetupPage, .Box = {0, HeaderHeight, ScreenWidth, FooterTop - HeaderHeight},
     .Style = {TimerTicks(1)}, .Type = &ItemPages},
    {.Id = Id::TabBar, .Parent = Id::Pages, .Layout = HorizontalList, .Box = {8, 0, ScreenWidth - 16, TabBarHeight},
     .Style = {ChainEnabled(), ActivateOnArrival()}},
    {.Id = Id::PageArea, .Parent = Id::Pages, .Layout = PageContainer,
     .Box = {8, 56, Theme::PageAreaWidth, Theme::PageHeight}, .Style = {ClipChildren(), NavigationMode(NAV_MODE::PassAll)}},
    {.Parent = Id::Pages, .Layout = ImageItem, .Box = {0, 504, MonitorLeft}, .Look = Styles::Hairline},
    {.Parent = Id::Pages, .Layout = ImageItem, .Box = {22, 517, 20, 20}, .Style = {Image(Img::Info)}},
    {.Id = Id::HelpArea, .Parent = Id::Pages, .Layout = VerticalList, .Box = {50, 514, 777, 120},
     .Style = {StartMargin(4)}},
    {.Id = Id::HelpPane, .Parent = Id::HelpArea, .Layout = Label, .Box = {.Width = 764}, .Look = Styles::Body,
     .Style = {TextColour(Theme::SoftText)}},

    {.Id = Id::Header, .Layout = PageContainer, .Box = {0, 0, ScreenWidth, HeaderHeight},
     .Style = {NavigationMode(NAV_MODE::Wrap)}},
    {.Id = Id::ToolBar, .Parent = Id::Header, .Layout = HorizontalList, .Box = {20, 48, MonitorLeft - 28, 32},
     .Style = {Spacing(24), NoWrap()}},
    {.Id = Id::LanguageButton, .Parent = Id::ToolBar, .Layout = Button, .Look = Styles::ToolButton,
     .Style = {Icon(Img::ToolLanguage)}, .Text = Str::LanguageButton, .Type = &ItemToolButton<OpenLanguagePopupButton>},

    {.Id = Id::PinboardButton, .Parent = Id::ToolBar, .Layout = Button, .Look = Styles::ToolButton,
     .Style = {Icon(Img::ToolPinboard)}, .Text = Str::PinboardButton, .Type = &ItemToolButton<PinboardToolButton>},

    {.Id = Id::FanButton, .Parent = Id::ToolBar, .Layout = Button, .Look = Styles::ToolButton,
     .Style = {Icon(Img::ToolFan)}, .Text = Str::FanControlButton, .Type = &ItemToolButton<FanToolButton>},

    {.Id = Id::SearchButton, .Parent = Id::ToolBar, .Layout = Button, .Look = Styles::ToolButton,
     .Style = {Icon(Img::ToolSearch)}, .Text = Str::SearchButton, .Type = &ItemToolButton<OpenSearchButton>},

    {.Id = Id::LedButton, .Parent = Id::ToolBar, .Layout = Button, .Look = Styles::ToolButton,
     .Style = {Icon(Img::ToolLed)}, .Text = Str::LedButton, .Type = &ItemToolButton<OpenLedPopupButton>},

    {.Id = Id::Clock, .Parent = Id::Header, .Layout = Clock, .Box = {MonitorLeft - 4, 20, 176, 48},
     .Style = {TextColour(Theme::Text), HoverTextColour(Theme::Accent), FocusTextColour(Theme::Accent)},
     .Handler = OpenDateTimePage},

    {.Layout = ImageItem, .Box = {0, FooterTop, ScreenWidth, FooterHeight}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {0, FooterTop, ScreenWidth}, .Look = Styles::Hairline},
    {.Layout = Label, .Box = {24, FooterTop, 336}, .Look = Styles::Note,
     .Style = {MinHeight(FooterHeight), AlignY(Alignment::Centre)}, .Text = Str::VersionLine},
    {.Id = Id::Footer, .Layout = Row, .Box = {360, FooterTop + 4, ScreenWidth - 366, 32},
     .Style = {RowMode(ROW_MODE::BottomRight)}},
    {.Parent = Id::Footer, .Layout = Button, .Look = Styles::ToolButton, .Style = {Icon(Img::LastModified)},
     .Text = Str::LastModifiedButton, .Handler = ShowLastModifiedButton},
    {.Parent = Id::Footer, .Layout = Button, .Look = Styles::ToolButton, .Style = {Icon(Img::SwitchMode)},
     .Text = Str::EasyModeButton, .Handler = SwitchToEasyModeButton},
    {.Parent = Id::Footer, .Layout = Button, .Look = Styles::ToolButton, .Style = {Icon(Img::HotKeys)},
     .Text = Str::HotKeysButton, .Type = &ItemToolButton<ShowHotKeysButton>},

    {.Id = Id::FaqButton, .Parent = Id::Footer, .Layout = Button, .Look = Styles::ToolButton, .Style = {Icon(Img::Faq)},
     .Text = Str::FaqButton, .Type = &ItemFaqButton},

    {.Id = Id::MonitorPanel, .Layout = PageContainer,
     .Box = {MonitorLeft, MonitorTop, ScreenWidth - MonitorLeft, FooterTop - MonitorTop}, .Look = Styles::Panel,
     .Style = {TimerTicks(MonitorTickTenths)}, .Type = &ItemMonitorPanel},
    {.Parent = Id::MonitorPanel, .Layout = ImageItem, .Box = {.Height = FooterTop - MonitorTop},
     .Look = Styles::UprightRule, .Style = {Background(Theme::Hairline)}},
    {.Parent = Id::MonitorPanel, .Layout = ImageItem, .Box = {16, 19, 18, 18}, .Style = {Image(Img::Monitor)}},
    {.Parent = Id::MonitorPanel, .Layout = Label, .Box = {42, 8, 136}, .Look = Styles::Heading,
     .Style = {TextColour(Theme::Text), MinHeight(40), AlignY(Alignment::Centre)}, .Text = Str::HardwareMonitor},
    {.Id = Id::MonitorRows, .Parent = Id::MonitorPanel, .Layout = Row, .Box = {16, 56, Theme::MonitorWidth, 528}},
};
// clang-format on

void BuildMainFrame() {
  if (!gBoardSwitch9) return void(BuildPageTree(gMainFrameTree, FrameRows));
  BuildPageTree(gMainFrameTree, RemoveLayoutRows(FrameRows, {Id::Logo}));
}

}  // namespace

void BuildSetupPageTrees() {
  BuildMainFrame();
  BuildHardwareMonitorPanel();
  BuildFaqCard();
  BuildPageTabs();
  BuildFirstPageBodies();
}

bool IsMainFrameShown() { return gMainFrameTree && gShownPageTree == gMainFrameTree.Get(); }

PAGE_NODE* FindFrameNode(NodeId Id) { return FindNodeById(gMainFrameTree, Id); }
