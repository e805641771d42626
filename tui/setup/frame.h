// One area of a text-mode setup page. It lays its controls out from top to bottom; the main frame also scrolls them
// and moves the focus among them.
#pragma once

#include <memory>
#include <vector>

#include "tui/core/object.h"

class TuiFrame : public TuiObject {
 public:
  TuiFrame(const TUI_FRAME_LAYOUT& FrameLayout, uint16_t PageIndex) : Layout(FrameLayout), mPageIndex(PageIndex) {}

  // Creates the control for the record's type. EFI_UNSUPPORTED, and nothing added, when there is none.
  EFI_STATUS AddControl(const CONTROL_RECORD& Record);

  // The first control that accepts the focus gets it.
  void AddControl(std::unique_ptr<TuiControl> Control);

  EFI_STATUS Draw() override;

  // Ticks go to every control, keys to the focused one and then to the frame itself, clicks to nobody.
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;

  TuiControl* FocusedControl() const { return mFocusIndex ? mControls[*mFocusIndex].get() : nullptr; }
  std::optional<size_t> FocusIndex() const { return mFocusIndex; }

  // These two also scroll to the control. False when there is none that accepts the focus.
  bool FocusControl(size_t Index);
  bool FocusQuestion(uint16_t QuestionId);
  void FocusFirstControl();

  const TUI_FRAME_LAYOUT Layout;

 private:
  enum class Direction { Up = -1, Down = 1 };

  int Count() const { return static_cast<int>(mControls.size()); }
  int WindowRows() const;
  int PageRows() const;
  int BarRows() const;
  int RowsOf(int First, int End) const;
  void Measure();

  // The farthest control from Anchor that fits into Room rows together with it.
  int FitFrameRange(int Anchor, Direction Towards, int Room) const;
  void ShowFrom(int First) { ShowFrom(First, WindowRows()); }
  void ShowFrom(int First, int Room);
  void ShowUpTo(int Last) { ShowUpTo(Last, WindowRows()); }
  void ShowUpTo(int Last, int Room);

  bool SetFrameFocus(int Index);
  void DropFocus();
  bool FocusFirstAccepting(int From, int Through, Direction Towards);
  void FocusInWindow(Direction Towards);
  void MoveFocus(Direction Towards);
  void TurnPage(Direction Towards);
  EFI_STATUS Navigate(TUI_ACTION& Action);
  void DrawScrollBar() const;

  uint16_t mPageIndex;
  std::vector<std::unique_ptr<TuiControl>> mControls;
  std::vector<int> mRows;  // Of each control as last measured; 0 for a hidden one.
  std::optional<size_t> mFocusIndex;
  int mFirstShown = 0;
  int mLastShown = -1;
};
