#include "gui/toolkit/controls/gauges/progress_bar.h"

#include <algorithm>

namespace {

constexpr int32_t Border = 1;
constexpr int32_t Full = 100;

}  // namespace

CProgressBar::CProgressBar(CView* Parent) : CControl(Parent), Bar(CView::Create(ContentView)) {
  Bar->SetPosition(Border, Border);
  Bar->SetVisible(false);
  GetView()->SetBackgroundColour(Theme::ProgressTrack);
}

void CProgressBar::SetValue(ControlValue Value) {
  if (Value) SetValue(Value.Number(), Full);
}

// Wide enough for the product of any two 64-bit amounts.
void CProgressBar::SetValue(uint64_t Amount, uint64_t Maximum) {
  CControl::SetValue(Amount);
  const unsigned __int128 Share = static_cast<unsigned __int128>(Amount) * Full / (Maximum != 0 ? Maximum : Full);
  mPercent = static_cast<int32_t>(std::min<unsigned __int128>(Share, Full));
  SizeBar();
  Bar->SetBackgroundColour(Theme::ProgressFill);
  Bar->SetVisible(true);
}

void CProgressBar::SetState(ITEM_STATE State) {
  CControl::SetState(State);
  const bool Grayed = State == ITEM_STATE_GRAYED && BackgroundColour.Disabled != 0;
  Bar->SetBackgroundColour(Grayed ? BackgroundColour.Disabled : Theme::ProgressFill);
}

void CProgressBar::OnWidthChanged() {
  CControl::OnWidthChanged();
  SizeBar();
}

void CProgressBar::OnHeightChanged() {
  CControl::OnHeightChanged();
  SizeBar();
}

void CProgressBar::SizeBar() {
  Bar->SetSize(std::max(0, ContentView->GetWidth() - 2 * Border) * mPercent / Full,
               std::max(0, ContentView->GetHeight() - 2 * Border));
}
