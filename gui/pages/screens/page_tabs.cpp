#include "gui/pages/screens/page_tabs.h"

#include <algorithm>

#include "engine/strings/strings.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/page_bodies.h"
#include "gui/pages/styles.h"
#include "gui/toolkit/input/focus_chain.h"
#include "platform/protocols/setup_forms.h"
#include "resources/image_ids.h"

NodeRef gMainFrameFocusItem;

namespace {

using namespace Prop;

constexpr NODE_PROPERTY TabLook[] = {Height(Theme::TabHeight),       FontSize(Theme::PromptFontSize),
                                     Font(HeadingFontGuid),          FitToText(),
                                     TextWidth(Theme::PageWidth),    InsetX(2 * Theme::Grid),
                                     AlignY(Alignment::Centre),      TextColour(Theme::SecondaryText),
                                     HoverTextColour(Theme::Text),   CurrentTextColour(Theme::Text),
                                     FocusTextColour(Theme::Accent), HoverFocusTextColour(Theme::Accent),
                                     FocusImage(Img::TabUnderline),  HoverFocusImage(Img::TabUnderline)};

// A tab's Item.Tag is the index of its own page, and Item.Current that of the page that it opens now.
const PAGE_RECORD& FindPageRecordForTab(const PAGE_NODE& Tab) { return gPageTable[Tab.Item.Tag]; }

std::vector<Ref<PAGE_NODE>>& Tabs() { return FindFrameNode(FrameId::TabBar)->Children; }

bool IsTabGroup(const PAGE_RECORD& Page) { return IsMainForm(Page, SetupForm::TabGroup); }

void MarkTab(PAGE_NODE& Tab) {
  gMainFrameFocusItem = &Tab;
  if (!Tab.Control) return;
  Tab.Parent->GetView()->SetFocusLink(Tab.GetView());
  Tab.Parent->GetView()->AdvanceCurrent();
  // More tabs than the bar holds: it scrolls to the current one.
  if (!Tab.Parent->Control) return;
  gScrollTarget = Tab.GetView();
  Tab.Parent->Control->OnEvent(EVENT_FOCUS_SHOWN);
}

void ShowTabPage(PAGE_NODE& Tab, bool Animate) {
  MarkTab(Tab);
  ShowPageBody(Tab.Item.Current, Animate);
}

// The pages opened from the Pinboard's tab are counted, so that going back returns to it.
void OpenFavouritesTab(PAGE_NODE& Tab, bool Animate) {
  gInFavouritesTab = true;
  if (Tab.Item.Current == Tab.Item.Tag) gFavouritesDepth = 0;
  ShowTabPage(Tab, Animate);
}

void OpenPageFromTab(PAGE_NODE& Tab, bool Animate) {
  // The page that was last shown here may have gone with its driver.
  if (!gPageTable[Tab.Item.Current].HiiHandle) Tab.Item.Current = Tab.Item.Tag;
  if (IsMainForm(FindPageRecordForTab(Tab), SetupForm::Favourites)) return OpenFavouritesTab(Tab, Animate);
  gInFavouritesTab = false;
  ShowTabPage(Tab, Animate);
}

constexpr ITEM_TYPE ItemPageTab{
    .GetValue = [](PAGE_NODE& Tab) -> ControlValue {
      return GetHiiString(FindPageRecordForTab(Tab).HiiHandle, FindPageRecordForTab(Tab).Title);
    },
    .OnActivate = [](PAGE_NODE& Tab, const ControlValue&) { OpenPageFromTab(Tab, true); },
};

PAGE_NODE* FindTab(const std::predicate<const PAGE_RECORD&> auto& IsHome) {
  const auto Found =
      std::ranges::find_if(Tabs(), [&](const PAGE_NODE* Tab) { return IsHome(FindPageRecordForTab(*Tab)); });
  return Found != Tabs().end() ? Found->Get() : nullptr;
}

}  // namespace

// A page gets a tab when the tab group that the walk passed last, or the root, is its parent.
void BuildPageTabs() {
  std::vector<size_t> Pages;
  uint16_t Group = RootPage;
  for (const PAGE_RECORD& Page : gPageTable) {
    if (!Page.HiiHandle) continue;
    if (IsTabGroup(Page)) {
      Group = Page.PageIndex;
    } else if ((Page.ParentPage == RootPage || Page.ParentPage == Group) && !(Page.Flags & PAGE_FLAG_HIDDEN)) {
      Pages.push_back(Page.PageIndex);
    }
  }
  if (std::ranges::equal(Pages, Tabs(), {}, {}, [](const PAGE_NODE* Tab) { return Tab->Item.Tag; })) return;

  PAGE_NODE& Bar = *FindFrameNode(FrameId::TabBar);
  FreeChildNodes(Bar);
  for (const size_t Page : Pages) {
    AppendLayoutRow(Bar, {.Layout = LAYOUT_TYPE::Button, .Look = TabLook, .Type = &ItemPageTab, .Tag = Page})
        .Item.Current = Page;
  }
}

bool IsTopLevelPage(const PAGE_RECORD& Page) {
  const PAGE_RECORD* Parent = GetPageInfo(Page.ParentPage);
  return Page.ParentPage == RootPage || !Parent || IsTabGroup(*Parent);
}

std::vector<const PAGE_RECORD*> ListPageAncestry(const PAGE_RECORD& Page) {
  std::vector<const PAGE_RECORD*> Line{&Page};
  // Forms that link to each other can end up as each other's parents.
  while (!IsTopLevelPage(*Line.back()) && !std::ranges::count(Line, GetPageInfo(Line.back()->ParentPage))) {
    Line.push_back(GetPageInfo(Line.back()->ParentPage));
  }
  return Line;
}

void SelectTab(uint16_t FormId) {
  PAGE_NODE* Tab = FindTab([&](const PAGE_RECORD& Home) { return Home.FormId == FormId; });
  if (!Tab && !Tabs().empty()) Tab = Tabs().front();
  if (Tab) OpenPageFromTab(*Tab, false);
}

void SetTabCurrentPage(const PAGE_RECORD& Page) {
  const PAGE_RECORD* Top =
      gInFavouritesTab ? FindPageRecordByFormId(SetupForm::Favourites) : ListPageAncestry(Page).back();
  PAGE_NODE* Tab = FindTab([&](const PAGE_RECORD& Home) { return &Home == Top; });
  if (!Tab) return;
  Tab->Item.Current = Page.PageIndex;
  MarkTab(*Tab);
}

void ShowEnginePage() {
  ShowCurrentPage();
  // The tree map's tabs are remembered too, but open no page of the frame.
  if (IsMainFrameShown() && gMainFrameFocusItem && &GetRootNode(*gMainFrameFocusItem) == gMainFrameTree.Get())
    OpenPageFromTab(*gMainFrameFocusItem, false);
}
