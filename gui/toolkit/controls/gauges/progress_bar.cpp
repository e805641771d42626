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

void CProgressBar::SetValue(uint32_t Amount, uint32_t Maximum) {
  CControl::SetValue(Amount);
  mPercent = static_cast<int32_t>(std::min<uint64_t>(uint64_t{Amount} * Full / (Maximum != 0 ? Maximum : Full), Full));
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
