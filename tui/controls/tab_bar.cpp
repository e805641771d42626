#include "tui/controls/tab_bar.h"

#include <algorithm>

#include "engine/strings/strings.h"
#include "platform/protocols/setup_forms.h"
#include "tui/screen/drawing.h"
#include "tui/screen/text_layout.h"
#include "tui/setup/application.h"

namespace {

constexpr int TitlePadding = 2;
constexpr int CutTitleMargin = 7;

bool CanHaveTab(const PAGE_RECORD& Page) {
  return Page.HiiHandle && Page.PageIndex != RootPage && Page.ParentPage == RootPage &&
         !(Page.Flags & PAGE_FLAG_HIDDEN);
}

// Bounded, because parents may form a circle.
uint16_t FindTopLevelAncestor(uint16_t PageIndex) {
  for (size_t Steps = 0; Steps < gPageTable.size(); ++Steps) {
    const PAGE_RECORD* Page = GetPageInfo(PageIndex);
    if (!Page || Page->ParentPage == RootPage) break;
    PageIndex = Page->ParentPage;
  }
  return PageIndex;
}

}  // namespace

// The platform's list decides. Tables without any of its pages, as a driver's own forms are, show all that they have.
std::vector<uint16_t> ListTabPages() {
  std::vector<uint16_t> Tabs;
  for (const uint16_t FormId : SetupTabForms) {
    const PAGE_RECORD* Page = FindPageByGuidAndForm(MainFormSetGuid, FormId);
    if (Page && CanHaveTab(*Page)) Tabs.push_back(Page->PageIndex);
  }
  if (!Tabs.empty()) return Tabs;
  for (const PAGE_RECORD& Page : gPageTable) {
    if (CanHaveTab(Page)) Tabs.push_back(Page.PageIndex);
  }
  return Tabs;
}

EFI_STATUS TuiPageTabBar::Initialize(const CONTROL_RECORD& Control) {
  if (const auto Result = TuiControl::Initialize(Control); EFI_ERROR(Result)) return Result;
  mTabs = ListTabPages();
  const PAGE_RECORD* Page = GetPageInfo(Control.PageIndex);
  mInSubpage = Page && Page->ParentPage != RootPage;
  const auto Tab = std::ranges::find(mTabs, FindTopLevelAncestor(Control.PageIndex));
  if (Tab != mTabs.end()) mCurrent = Tab - mTabs.begin();

  const TextScheme Colors = GetTextScheme();
  Foreground = Colors.PopupForeground;
  Background = Colors.PopupBackground;
  mSelectedColors = Colors.SelectedTab | Colors.SelectedTabBackground;
  return EFI_SUCCESS;
}

EFI_STATUS TuiPageTabBar::SetFocus(bool HasFocus) {
  Focused = HasFocus;
  return EFI_SUCCESS;
}

std::optional<std::u16string> TuiPageTabBar::TitleOf(size_t Tab) const {
  const PAGE_RECORD* Page = GetPageInfo(mTabs[Tab]);
  return Page ? FindHiiString(Page->HiiHandle, Page->Title) : std::nullopt;
}

std::optional<TuiPageTabBar::Screenful> TuiPageTabBar::FindScreenful() const {
  const int Room = Width - TitlePadding;
  size_t First = 0;
  int Used = 0;
  for (size_t Tab = 0; Tab < mTabs.size(); ++Tab) {
    const auto Title = TitleOf(Tab);
    if (!Title) return std::nullopt;
    const int Columns = std::min(GetTextColumns(*Title) + TitlePadding, Room);
    Used += Columns;
    if (Used < Room || Tab == First) continue;
    if (mCurrent.value_or(0) < Tab) return Screenful{First, Tab};
    First = Tab;
    Used = Columns + TitlePadding;  // Later screenfuls start behind an arrow.
  }
  return Screenful{First, mTabs.size()};
}

EFI_STATUS TuiPageTabBar::Draw() {
  DrawTextRun(Left, Top, Width, u' ', Attribute());
  const CONTROL_STATUS Current = Status();
  if (Current != CONTROL_STATUS_ACTIVE && Current != CONTROL_STATUS_GRAYED_OUT) return EFI_UNSUPPORTED;
  const auto Found = FindScreenful();
  if (!Found) return EFI_OUT_OF_RESOURCES;
  const auto [First, End] = *Found;
  if (!mInSubpage && First > 0) DrawTextRun(Left, Top, 1, Glyph::Left, Attribute());
  if (!mInSubpage && End < mTabs.size()) DrawTextRun(gScreenColumns - 1, Top, 1, Glyph::Right, Attribute());

  int Column = Left + 1;
  for (size_t Tab = First; Tab < End; ++Tab) {
    const auto Label = u' ' + Ellipsize(*TitleOf(Tab), Width - Column, Width - Column - CutTitleMargin) + u' ';
    if (Tab == mCurrent) DrawTextString(Column, Top, Label, mSelectedColors);
    if (Tab != mCurrent && !mInSubpage) DrawTextString(Column, Top, Label, Attribute());
    Column += GetTextColumns(Label);
  }
  MarkTextRowsDirty(Top, Top);
  return Current == CONTROL_STATUS_GRAYED_OUT ? DrawnGrayed : EFI_SUCCESS;
}

EFI_STATUS TuiPageTabBar::HandleAction(TUI_ACTION& Action) {
  const InputAction Key = Action.KeyMeaning();
  if ((Key != InputAction::Left && Key != InputAction::Right) || IsModalPage(ControlInfo.PageIndex)) {
    return EFI_UNSUPPORTED;
  }
  if (mInSubpage || mTabs.empty()) return EFI_SUCCESS;
  const size_t Step = Key == InputAction::Right ? 1 : mTabs.size() - 1;
  Report(TuiReport::PageTab{mTabs[mCurrent ? (*mCurrent + Step) % mTabs.size() : 0]});
  return EFI_SUCCESS;
}
