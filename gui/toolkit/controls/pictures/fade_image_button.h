// A clickable picture that changes with a transition: the old picture fades out while the new one slides in beneath it.
// Call `SetImageId`, `SetBackImage` and `StartFade`, in this order.
#pragma once

#include "gui/toolkit/controls/pictures/picture_control.h"

class CFadeImageButton : public CPictureControl {
 public:
  using CPictureControl::CPictureControl;

  CView* GetContentView() const override { return GetView(); }
  void ApplyProperties(const PropertyList& Properties) override;
  void RefreshVisualState() override;
  void OnClick(const PointerEvent& Event) override;

  void SetImageId(uint16_t Id);
  // The picture that the next transition starts from.
  void SetBackImage(const ImageRef& Picture) { mOverlayView->SetImageResource(Picture); }
  void StartFade();

  // The old picture vanishes at once, and the new one grows from the left edge.
  bool ResizeMode = false;

 private:
  static constexpr uint32_t FadeMilliseconds = 400;

  void OnAnimationStep(uint32_t Id, double Fraction) override;
  void OnAnimationEnd(uint32_t Id) override;

  CAnimation mFade{GetView(), this, FadeMilliseconds, EaseLinear, OwnAnimationId};
};
