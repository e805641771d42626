#include "gui/toolkit/controls/separator.h"

CSeparator::CSeparator(CView* Parent) : CControl(Parent), mLine(Create<CLineElement>(ContentView)->GetView()) {
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the content view owns the line.
  mLine->SetHeight(Theme::SeparatorThickness);
}

void CSeparator::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  mLine->SetForegroundColour(TextColour.Normal ? TextColour.Normal : Theme::White);
}

void CSeparator::OnWidthChanged() {
  CControl::OnWidthChanged();
  mLine->SetWidth(ContentView->GetWidth());
}

void CSeparator::OnHeightChanged() {
  CControl::OnHeightChanged();
  mLine->SetY(ContentView->GetHeight() / 2);
}
