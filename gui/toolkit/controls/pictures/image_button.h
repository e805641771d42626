// A picture that Enter or a click activates, and that its page can latch.
//
// Unselected it shows `Prop::Image`, and `Prop::FocusImage` under the focus or the pointer. Selected it shows
// `Prop::HoverImage`, with the focus picture over it when focused, and `Prop::HoverFocusImage` under the pointer.
#pragma once

#include "gui/toolkit/controls/pictures/image_item.h"

class CImageButton : public CImageItem {
 public:
  using CImageItem::CImageItem;

  void Activate() override;
  void RefreshVisualState() override;
  void OnClick(const PointerEvent& Event) override;
  bool OnKey(InputAction Action) override { return ActivateOnEnter(Action); }

  bool Selected = false;  // Shows at the next `RefreshVisualState`.
};
