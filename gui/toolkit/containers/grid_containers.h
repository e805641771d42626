// Containers whose items the user can rearrange by dragging.
#pragma once

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/controls/scroll_bar.h"
#include "gui/toolkit/layouts/grid_layouts.h"

// Items in wrapped rows. After a drop, the keyboard visits them in their new order.
class CGridContainer : public CControl {
 public:
  explicit CGridContainer(CView* Parent);

  CView* GetContentView() const override { return mItemsView; }
  void ApplyProperties(const PropertyList& Properties) override;

  void OnPointerUp(const PointerEvent& Event) override;
  bool OnKey(InputAction Action) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  CView* const mItemsView;
  const Ref<CGridLayout> mLayout = MakeRef<CGridLayout>();
};

// Items in one scrolling column or row. Its value is an `ItemOrder`: the ids of the items that it shows, first to last.
// Each drop reports `CONTROL_EVENT_ACTIVATE` with those ids in their new order.
class CScrollGridContainer : public CControl {
 public:
  explicit CScrollGridContainer(CView* Parent);

  CView* GetContentView() const override { return mItemsView; }
  void ApplyProperties(const PropertyList& Properties) override;
  void SetValue(ControlValue Value) override;
  void Relayout();
  ItemOrder GetOrder() const;

  void OnPointerUp(const PointerEvent& Event) override;
  bool OnKey(InputAction Action) override;
  void OnEvent(WIDGET_EVENT Event) override;
  void OnWidthChanged() override { SizeViews(); }
  void OnHeightChanged() override { SizeViews(); }

 private:
  bool IsColumn() const { return mLayout->Axis == Orientation::Vertical; }
  void SizeViews();
  void FitToItems();
  bool FocusItem(CView* Item);

  CScrollBar* const mScrollBar;
  CView* const mItemsView;
  const Ref<CScrollGridLayout> mLayout = MakeRef<CScrollGridLayout>();
};
