// A row of items that scrolls sideways to follow the focus, such as the tabs of the main frame. It moves by whole
// items, and one that its end would cut stays out of sight whole, so that no label shows only a part of itself.
#pragma once

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/controls/scroll_bar.h"
#include "gui/toolkit/layouts/box_layout.h"

class CHorizontalListContainer : public CControl {
 public:
  static constexpr char16_t ClassName[] = u"CHorizontalListContainer";

  explicit CHorizontalListContainer(CView* Parent);

  CView* GetContentView() const override { return mItemsView; }
  void ApplyProperties(const PropertyList& Properties) override;
  bool OnKey(InputAction Action) override;
  void OnEvent(WIDGET_EVENT Event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  bool Step(Direction Way);
  bool FocusItem(CView* Item);
  void ShowWhole(const CView* Item);
  void EndAtWholeItem(int32_t Shown);

  CScrollBar* const mScrollBar;
  CView* const mItemsView;
  const Ref<CBoxLayout> mLayout = MakeRef<CBoxLayout>(Orientation::Horizontal);
  bool mActivateOnFocus = false;
  bool mNoWrap = false;
  bool mLeavingLeft = false;
};
