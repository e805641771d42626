#include "gui/toolkit/layouts/box_layout.h"

void CBoxLayout::Layout(CView* View) {
  int32_t Position = StartOffset;
  for (CView* Child : View->Children()) {
    if (!Child->IsVisible() || Child->GetExcludeFromLayout()) continue;
    if (Direction == Orientation::Vertical) {
      if (Child->GetY() != Position) Child->SetY(Position);
      Position += Child->GetHeight() + Spacing;
    } else {
      if (Child->GetX() != Position) Child->SetX(Position);
      Position += Child->GetWidth() + Spacing;
    }
  }
}
