#include "tui/setup/application.h"

#include <algorithm>
#include <utility>

#include "engine/forms/form_sets.h"
#include "engine/front_end.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/refresh_events.h"
#include "engine/services/upper_layers.h"
#include "engine/setup_hot_keys.h"
#include "engine/state.h"
#include "engine/strings/languages.h"
#include "tui/controls/tab_bar.h"
#include "tui/setup/click_areas.h"
#include "tui/setup/upper_layers.h"

namespace {

// The engine's own pages, and those of a removed form set, have nothing to show.
const PAGE_RECORD* FindShowablePage(size_t PageIndex) {
  const PAGE_RECORD* Page = GetPageInfo(PageIndex);
  return Page && Page->HiiHandle ? Page : nullptr;
}

template <typename Watcher>
bool OfferToAny(std::deque<Watcher>& Watchers, TUI_ACTION& Action) {
  return std::ranges::any_of(Watchers, [&](Watcher& Each) { return Each.HandleAction(Action) == EFI_SUCCESS; });
}

}  // namespace

TuiApplication::TuiApplication() {
  gTuiApplication = this;
  for (const SETUP_HOT_KEY& Row : GetSetupHotKeys()) {
    mHotKeys.emplace_back(Row.Key).SetCallback([Handler = Row.Handler](const TUI_CALLBACK_DATA&) {
      if (Handler) Handler();
    });
  }
  for (const HOT_CLICK_AREA& Row : GetHotClickAreas()) {
    TuiHotClick& Watcher = mHotClicks.emplace_back(Row.Area);
    Watcher.SetCallback([this, &Row, &Watcher](const TUI_CALLBACK_DATA&) { Row.Handler(*this, Watcher); });
  }
  OpenFallbackPage();
}

TuiApplication::~TuiApplication() { gTuiApplication = nullptr; }

void TuiApplication::Run() {
  while (!ExitRequested && CurrentPage()) {
    if (Redraw) Draw();
    FlushTextScreen();
    if (!mReader->ReadNextAction()) continue;
    TUI_ACTION Action = *mReader;  // A copy: dialogs that the action opens use the same reader.
    HandleAction(Action);
  }
}

TuiPage* TuiApplication::CurrentPage() {
  const PAGE_RECORD* Record = GetPageInfo(gCurrentPageIndex);
  return Record ? AddPage(*Record) : nullptr;
}

TuiPage* TuiApplication::AddPage(const PAGE_RECORD& Record) {
  if (!Record.HiiHandle) return nullptr;
  return &mPages.try_emplace(Record.PageIndex, Record).first->second;
}

bool TuiApplication::IsPageEditing() const {
  const auto Page = mPages.find(gCurrentPageIndex);
  return Page != mPages.end() && Page->second.IsEditing();
}

EFI_STATUS TuiApplication::Draw() {
  Redraw = false;
  TuiPage* Page = CurrentPage();
  return Page ? Page->Draw() : EFI_NOT_FOUND;
}

EFI_STATUS TuiApplication::HandleAction(TUI_ACTION& Action) {
  // Even an unused key may have stored an edit or opened a message box on its way.
  if (!Action.IsTick()) Redraw = true;
  const EFI_STATUS Result = Dispatch(Action);
  if (Result == EFI_SUCCESS) Redraw = true;
  if (!IsPageEditing() && !gInConfigCallback) ApplyDriverChanges();
  return Result;
}

// The click areas see a click before the page does, and the key help's function keys do too, as they stand for
// clicks on its lines; a control would take them for its own. The shared hot keys come last: their handlers serve the
// graphical pages and do nothing here, so taking a key first would only keep ESC from the page.
EFI_STATUS TuiApplication::Dispatch(TUI_ACTION& Action) {
  TuiPage* Page = CurrentPage();
  if (!Page) return EFI_UNSUPPORTED;
  if (!IsModalPage(gCurrentPageIndex) && OfferToAny(mHotClicks, Action)) return EFI_SUCCESS;
  const bool Modal = IsModalPage(gCurrentPageIndex) || Page->IsEditing();
  if (!Modal && Action.IsKey() && RunKeyHelpKey(*this, Action.Key)) return EFI_SUCCESS;
  if (Page->HandleAction(Action) == EFI_SUCCESS) return EFI_SUCCESS;
  if (IsModalPage(gCurrentPageIndex) || Page->IsEditing()) return EFI_UNSUPPORTED;

  if (Action.Meaning() == InputAction::Escape && GoBack()) return EFI_SUCCESS;
  if (Action.KeyMeaning() == InputAction::Escape) {
    ExitCurrentPage();
    return EFI_SUCCESS;
  }
  const bool Used = OfferToAny(mHotKeys, Action) || Action.IsStateOnlyKey();
  return Used ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

void TuiApplication::OpenPage(uint16_t PageIndex, uint16_t FocusedQuestionId) {
  const PAGE_RECORD* Page = FindShowablePage(PageIndex);
  if (!Page) return;
  gCurrentPageIndex = PageIndex;
  mHistory.PushPageHistory(*Page);
  if (FocusedQuestionId != 0) CurrentPage()->MainFrame().FocusQuestion(FocusedQuestionId);
  Redraw = true;
}

void TuiApplication::OpenTab(uint16_t PageIndex) {
  mHistory.Clear();
  OpenPage(PageIndex);
}

void TuiApplication::OpenFallbackPage() {
  if (const auto Previous = mHistory.GetPreviousPage()) return OpenPage(*Previous);
  const auto Tabs = ListTabPages();
  gCurrentPageIndex = RootPage;
  if (!Tabs.empty()) OpenTab(Tabs.front());
}

// False when there is nowhere to go back to.
bool TuiApplication::GoBack() {
  const PAGE_RECORD& Page = *GetPageInfo(gCurrentPageIndex);
  const auto Previous = mHistory.GetPreviousPage();
  if (Page.ParentPage == gCurrentPageIndex || (Page.ParentPage == RootPage && !Previous)) return false;
  if (ReportInconsistentIf(Page)) return true;

  CurrentPage()->MainFrame().FocusFirstControl();
  if (!Previous && FindShowablePage(Page.ParentPage)) {
    OpenTab(Page.ParentPage);
  } else {
    OpenFallbackPage();
  }
  return true;
}

void TuiApplication::ExitCurrentPage() {
  const PAGE_RECORD* Page = FindShowablePage(gCurrentPageIndex);
  if (Page && Page->ParentPage != RootPage) {
    GoBack();
  } else {
    ExitRequested = ExitWithoutSaving();
  }
}

void TuiApplication::ApplyDriverChanges() {
  if (ProcessRefreshEvents()) Redraw = true;
  TuiPage* Page = CurrentPage();
  if (!Page || !(std::exchange(mPagesStale, false) || AreFormSetNotificationsPending())) return;

  const auto Shown = PAGE_HISTORY_ENTRY::Of(*GetPageInfo(gCurrentPageIndex));
  const auto Focus = Page->MainFrame().FocusIndex();
  mPages.clear();
  ApplyFormSetNotifications();
  Redraw = true;

  const auto Same = Shown.FindPage();
  if (!Same) return OpenFallbackPage();
  gCurrentPageIndex = *Same;
  if (Focus) CurrentPage()->MainFrame().FocusControl(*Focus);
}

bool IsModalPage(size_t PageIndex) {
  const PAGE_RECORD* Page = GetPageInfo(PageIndex);
  return Page && Page->Flags & PAGE_FLAG_MODAL;
}

bool IsSetupHotKey(const KEY_RECORD& Key) {
  return std::ranges::any_of(GetSetupHotKeys(),
                             [&](const SETUP_HOT_KEY& Row) { return IsHotKeyPressed(Row.Key, Key); });
}

bool IsTextSetupRunning() { return gTuiApplication != nullptr; }

// The application belongs to whoever runs it, and ends with its loop.
void CloseTextSetup() {
  if (gTuiApplication) gTuiApplication->ExitRequested = true;
}

void OnTextSetupLanguageChanged() {
  if (!gTuiApplication) return;
  gPlatformLangCache = LanguageCodeOf(GetCachedVariable(VarIndex::Language));
  gTuiApplication->InvalidatePages();
}

void OnTextSetupPageRefreshed(size_t PageIndex) {
  if (gTuiApplication && PageIndex == gCurrentPageIndex) gTuiApplication->Redraw = true;
}
