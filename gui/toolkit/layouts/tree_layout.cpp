#include "gui/toolkit/layouts/tree_layout.h"

#include "gui/toolkit/theme.h"

void CTreeLayout::Layout(CView* View) {
  const int32_t X = Indent + Theme::TreeIndent;
  int32_t Y = TopMargin;
  const CView* First = View->GetFirstChild();
  const int32_t Top = First && First->IsVisible() ? TopMargin : 0;
  int32_t Bottom = Top;
  for (CView* Child : View->Children()) {
    if (!Child->IsVisible()) continue;
    if (Child->GetX() != X || Child->GetY() != Y) Child->SetPosition(X, Y);
    Bottom = std::max(Bottom, Y + Child->GetHeight());
    Y += Child->GetHeight() + Gap;
  }
  mContentHeight = Bottom == Top ? 0 : Bottom - Top + 2 * TopMargin;
}
