// A column of items that scrolls inside the control, and keeps the focused one in sight.
#pragma once

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/controls/scroll_bar.h"
#include "gui/toolkit/layouts/box_layout.h"

class CVerticalListContainer : public CControl {
 public:
  static constexpr char16_t ClassName[] = u"CVerticalListContainer";

  explicit CVerticalListContainer(CView* Parent);

  // The view that holds the items. Its y is zero, or how far it is scrolled up.
  CView* GetContentView() const override { return mItems; }
  CView* GetFirstItem() const { return FindVisibleItem(Direction::Forward); }
  void ApplyProperties(const PropertyList& Properties) override;

  // At once, ending any scroll that is under way.
  void ScrollTo(int32_t ContentY);
  // Scrolls to the last item and makes it the current one, without moving the focus.
  void ShowLastItem();

  bool OnKey(InputAction Action) override;
  void OnEvent(WIDGET_EVENT Event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  CView* FindVisibleItem(Direction Way) const;
  // Scrolls to the first or last item, and gives the focusable view nearest to it.
  CView* ScrollToEnd(Direction Way);
  void Step(Direction Way);
  void Page(Direction Way);
  int32_t GetPageLength(Direction Way) const;
  void FocusTopOfPage();
  void ShowFocusedItem();

  CScrollBar* const mScrollBar;
  CView* const mItems;
  const Ref<CBoxLayout> mLayout = MakeRef<CBoxLayout>(Orientation::Vertical);
};
