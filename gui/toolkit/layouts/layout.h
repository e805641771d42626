// The interface of the objects that position a view's children.
#pragma once

#include <vector>

#include "gui/toolkit/views/view.h"

class CLayout : public CCounted {
 public:
  // Positions the children. Go through `CView::Relayout`, which keeps the moves from starting the layout again.
  virtual void Layout(CView* View) = 0;

  // By default a child becomes an item when it is added and stops being one when it is removed; both lay out anew.
  virtual void OnChildAdded(CView* View, CView* Child);
  virtual void OnChildRemoved(CView* View, CView* Child);

  void AppendItem(CView* Child);
  // The items, in the order in which they were added.
  const std::vector<CView*>& GetItems() const { return mItems; }

  // Puts the children back into the order of the items, behind those that are no items, and lays them out.
  virtual void ApplyOrder(CView* View);

 protected:
  std::vector<CView*> mItems;
};

// Answers `EVENT_REORDER` for a view: if its parent has a layout, that applies its order and the event climbs on.
void ReorderAmongSiblings(CView* View);
