#include "tui/setup/frame.h"

#include <algorithm>
#include <numeric>

#include "tui/screen/drawing.h"
#include "tui/setup/application.h"
#include "tui/setup/control_map.h"
#include "tui/setup/layout.h"

namespace {

constexpr uint8_t ScrollBarColors = TextColor::Blue | TextColor::OnLightGray;

}  // namespace

EFI_STATUS TuiFrame::AddControl(const CONTROL_RECORD& Record) {
  auto Control = CreateSetupControl(Record);
  if (!Control) return EFI_UNSUPPORTED;
  Control->SetPosition(Layout.Column + gControlIndent, Layout.Row);
  Control->SetDimensions(Layout.Type == TuiFrameType::TabBar ? Layout.Width : GetControlWidth(Layout), 1);
  AddControl(std::move(Control));
  return EFI_SUCCESS;
}

void TuiFrame::AddControl(std::unique_ptr<TuiControl> Control) {
  Control->FrameType = Layout.Type;
  mControls.push_back(std::move(Control));
  if (!mFocusIndex) SetFrameFocus(Count() - 1);
}

int TuiFrame::WindowRows() const { return std::max<int>(Layout.Height, 1); }

// A page step keeps the last row free; the next Draw fills the window again from the page's first control.
int TuiFrame::PageRows() const { return std::max(WindowRows() - 1, 1); }

// The scroll bar and the blanking leave the frame's last row alone.
int TuiFrame::BarRows() const { return PageRows(); }

int TuiFrame::RowsOf(int First, int End) const { return std::accumulate(&mRows[0] + First, &mRows[0] + End, 0); }

// Texts, values and conditions all change the heights.
void TuiFrame::Measure() {
  mRows.clear();
  for (const auto& Control : mControls) {
    mRows.push_back(Control->IsShown() ? std::clamp(Control->GetControlHeight(Layout), 1, WindowRows()) : 0);
    Control->SetDimensions(Control->Width, std::max(mRows.back(), 1));
  }
  ShowFrom(mFirstShown);
}

int TuiFrame::FitFrameRange(int Anchor, Direction Towards, int Room) const {
  const int Step = static_cast<int>(Towards);
  int End = Anchor;
  for (int Rows = mRows[Anchor]; End + Step >= 0 && End + Step < Count(); End += Step) {
    Rows += mRows[End + Step];
    if (Rows > Room) break;
  }
  return End;
}

// The window never starts so late that rows stay empty at its end.
void TuiFrame::ShowFrom(int First, int Room) {
  mFirstShown = std::min(First, FitFrameRange(Count() - 1, Direction::Up, Room));
  mLastShown = FitFrameRange(mFirstShown, Direction::Down, Room);
}

void TuiFrame::ShowUpTo(int Last, int Room) { ShowFrom(FitFrameRange(Last, Direction::Up, Room), Room); }

bool TuiFrame::SetFrameFocus(int Index) {
  if (Index >= Count() || EFI_ERROR(mControls[Index]->SetFocus(true))) return false;
  if (mFocusIndex != static_cast<size_t>(Index)) DropFocus();
  mFocusIndex = Index;
  return true;
}

void TuiFrame::DropFocus() {
  if (auto* Control = FocusedControl()) Control->SetFocus(false);
  mFocusIndex.reset();
}

bool TuiFrame::FocusControl(size_t Index) {
  if (Index >= mControls.size() || !SetFrameFocus(static_cast<int>(Index))) return false;
  Measure();
  if (static_cast<int>(Index) < mFirstShown) ShowFrom(static_cast<int>(Index));
  if (static_cast<int>(Index) > mLastShown) ShowUpTo(static_cast<int>(Index));
  return true;
}

bool TuiFrame::FocusQuestion(uint16_t QuestionId) {
  const auto Found = std::ranges::find(mControls, QuestionId, [](auto& Each) { return Each->ControlInfo.QuestionId; });
  return FocusControl(Found - mControls.begin());
}

void TuiFrame::FocusFirstControl() {
  if (mControls.empty()) return;
  mFirstShown = 0;
  Measure();
  FocusInWindow(Direction::Down);
}

bool TuiFrame::FocusFirstAccepting(int From, int Through, Direction Towards) {
  const int Step = static_cast<int>(Towards);
  for (int Index = From; (Through - Index) * Step >= 0; Index += Step) {
    if (SetFrameFocus(Index)) return true;
  }
  return false;
}

// Searches the window in that direction.
void TuiFrame::FocusInWindow(Direction Towards) {
  const bool Down = Towards == Direction::Down;
  if (!FocusFirstAccepting(Down ? mFirstShown : mLastShown, Down ? mLastShown : mFirstShown, Towards)) DropFocus();
}

// Rows that take no focus are scrolled past one at a time, so that they can be read.
void TuiFrame::MoveFocus(Direction Towards) {
  const bool Down = Towards == Direction::Down;
  const int Step = static_cast<int>(Towards);
  const int Edge = Down ? mLastShown : mFirstShown;
  if (mFocusIndex && FocusFirstAccepting(static_cast<int>(*mFocusIndex) + Step, Edge, Towards)) return;

  const int Beyond = Edge + Step;  // Never hidden: hidden controls always fit.
  if (Beyond < 0 || Beyond >= Count()) {
    Down ? ShowFrom(0) : ShowUpTo(Count() - 1);
    return FocusInWindow(Towards);
  }
  Down ? ShowUpTo(Beyond) : ShowFrom(Beyond);
  if (SetFrameFocus(Beyond) || !mFocusIndex) return;
  if (static_cast<int>(*mFocusIndex) < mFirstShown || static_cast<int>(*mFocusIndex) > mLastShown) DropFocus();
}

void TuiFrame::TurnPage(Direction Towards) {
  if (Towards == Direction::Down) {
    ShowFrom(mLastShown + 1, PageRows());
    FocusInWindow(Direction::Up);
  } else {
    ShowUpTo(std::max(mFirstShown - 1, 0), PageRows());
    FocusInWindow(Direction::Down);
  }
}

EFI_STATUS TuiFrame::Draw() {
  if (mControls.empty()) return EFI_UNSUPPORTED;
  TuiControl* Focused = FocusedControl();
  if (Layout.Type != TuiFrameType::Main) return mControls.front()->Draw();
  if (Focused && Focused->Editing) return Focused->Draw();

  // An edit may have hidden or grayed the focused row, or pushed it out of the window.
  if (!mFocusIndex || !FocusControl(*mFocusIndex)) {
    Measure();
    FocusInWindow(Direction::Down);
  }
  FillTextRect(Layout.Column, Layout.Row, Layout.Width + 1, BarRows(), Layout.Foreground | Layout.Background);
  for (int Index = mFirstShown; Index <= mLastShown; ++Index) {
    if (mRows[Index] == 0) continue;
    mControls[Index]->SetPosition(mControls[Index]->Left, Layout.Row + RowsOf(mFirstShown, Index));
    mControls[Index]->Draw();
  }
  DrawScrollBar();
  MarkTextRowsDirty(Layout.Row, Layout.Row + Layout.Height);
  return EFI_SUCCESS;
}

void TuiFrame::DrawScrollBar() const {
  const int AllRows = RowsOf(0, Count());
  if (AllRows <= WindowRows()) return;
  const int Track = BarRows() - 2;
  const int Start = RowsOf(0, mFirstShown) * Track / AllRows;
  const int End = std::max(RowsOf(0, mLastShown + 1) * Track / AllRows, Start + 1);
  DrawTextScrollBar(Layout.Column + Layout.Width, Layout.Row, BarRows(), Start, End, ScrollBarColors);
}

EFI_STATUS TuiFrame::HandleAction(TUI_ACTION& Action) {
  if (Action.IsTick()) {
    const auto Used =
        std::ranges::count_if(mControls, [&](auto& Each) { return !EFI_ERROR(Each->HandleAction(Action)); });
    return Used != 0 ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }
  if (!Action.IsKey() || mControls.empty()) return EFI_UNSUPPORTED;
  if (Layout.Type != TuiFrameType::Main) return mControls.front()->HandleAction(Action);

  TuiControl* Focused = FocusedControl();
  const EFI_STATUS Result = Focused ? Focused->HandleAction(Action) : EFI_UNSUPPORTED;
  return Result != EFI_UNSUPPORTED ? Result : Navigate(Action);
}

// While a check of the page fails, the user cannot move away from it.
EFI_STATUS TuiFrame::Navigate(TUI_ACTION& Action) {
  const InputAction Key = Action.Meaning();
  if (Key == InputAction::None && !IsSetupHotKey(Action.Key)) return EFI_UNSUPPORTED;
  if (const PAGE_RECORD* Page = GetPageInfo(mPageIndex); Page && ReportInconsistentIf(*Page)) {
    Action.ClearAction();
    return EFI_SUCCESS;
  }

  Measure();
  switch (Key) {
    case InputAction::Up: MoveFocus(Direction::Up); break;
    case InputAction::Down: MoveFocus(Direction::Down); break;
    case InputAction::PageUp: TurnPage(Direction::Up); break;
    case InputAction::PageDown: TurnPage(Direction::Down); break;
    case InputAction::Home: FocusFirstControl(); break;
    case InputAction::End:
      ShowUpTo(Count() - 1);
      FocusInWindow(Direction::Up);
      break;
    default: return EFI_UNSUPPORTED;
  }
  return EFI_SUCCESS;
}
