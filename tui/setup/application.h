// A complete text-mode front end over the engine's tables. The product itself always runs the graphical one; a board
// without a graphics screen can run this instead, once the tables and the caches are loaded:
//
//   SetTextModeAndLayout();
//   TuiApplication{}.Run();
#pragma once

#include <deque>
#include <map>

#include "tui/core/hot_key.h"
#include "tui/setup/page.h"
#include "tui/setup/page_history.h"

// The page that it shows is gCurrentPageIndex.
class TuiApplication : public TuiObject {
 public:
  // Starts on the first tab.
  TuiApplication();
  ~TuiApplication() override;

  // Until ExitRequested, or until no page is left to show.
  void Run();

  EFI_STATUS Draw() override;

  // The page comes first; what it leaves goes to ESC, the hot keys and the click areas. Afterwards the drivers' changes
  // to their forms are applied, so no page is ever rebuilt while one of its controls is running.
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;

  // An index without a page is ignored. A tab starts a new history.
  void OpenPage(uint16_t PageIndex, uint16_t FocusedQuestionId = 0);
  void OpenTab(uint16_t PageIndex);

  // Goes up, or from a top-level page offers to exit.
  void ExitCurrentPage();

  // The pages are built afresh once the current action has been handled.
  void InvalidatePages() { mPagesStale = true; }

  bool IsPageEditing() const;

  bool Redraw = true;
  bool ExitRequested = false;

 private:
  TuiPage* CurrentPage();
  // The page object of a record, built on first use; none for a record without forms.
  TuiPage* AddPage(const PAGE_RECORD& Record);
  EFI_STATUS Dispatch(TUI_ACTION& Action);
  bool GoBack();
  void OpenFallbackPage();
  void ApplyDriverChanges();

  SharedActionReader mReader;
  std::map<uint16_t, TuiPage> mPages;  // Each is built when it is first shown.
  bool mPagesStale = false;
  PageHistory mHistory;
  std::deque<TuiHotKey> mHotKeys;
  std::deque<TuiHotClick> mHotClicks;
};

// Null while none exists.
inline TuiApplication* gTuiApplication = nullptr;

bool IsModalPage(size_t PageIndex);
bool IsSetupHotKey(const KEY_RECORD& Key);
