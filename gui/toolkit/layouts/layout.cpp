#include "gui/toolkit/layouts/layout.h"

#include <algorithm>

void CLayout::OnChildAdded(CView* View, CView* Child) {
  AppendItem(Child);
  View->Relayout();
}

void CLayout::OnChildRemoved(CView* View, CView* Child) {
  std::erase(mItems, Child);
  View->Relayout();
}

void CLayout::AppendItem(CView* Child) {
  if (Child && std::ranges::find(mItems, Child) == mItems.end()) mItems.push_back(Child);
}

void CLayout::ApplyOrder(CView* View) {
  // Items that are in order already are left alone, which spares repainting them.
  CView* Expected = View->GetLastChild();
  auto Item = mItems.rbegin();
  for (; Item != mItems.rend() && *Item == Expected; ++Item) Expected = Expected->GetPrevSibling();
  if (Item != mItems.rend()) {
    for (CView* Child : mItems) View->MoveChildToEnd(Child);
  }
  View->Relayout();
}

void ReorderAmongSiblings(CView* View) {
  CView* Parent = View->GetParent();
  if (!Parent || !Parent->GetLayout()) return;
  Parent->GetLayout()->ApplyOrder(Parent);
  View->PostEventToAncestor(EVENT_REORDER);
}
