// A panel that slides in from the right when the pointer reaches its top right corner, and out again when the pointer
// leaves it to the left. Its children can take the focus only while it is open.
#pragma once

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/layouts/box_layout.h"

class CSlidingPanel : public CControl {
 public:
  explicit CSlidingPanel(CView* Parent);

  CView* GetContentView() const override { return mPanelView; }
  void ApplyProperties(const PropertyList& Properties) override;
  bool IsOpen() const { return mOpen; }

  void OnPointerEnter(const PointerEvent& Event) override;
  void OnPointerLeave(const PointerEvent& Event) override;
  bool OnKey(InputAction Action) override;
  void OnEvent(WIDGET_EVENT Event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  static constexpr uint32_t SlideMilliseconds = 700;

  void Slide(bool Open);
  void EnablePanelFocus(bool Enabled);
  void OnAnimationStep(uint32_t Id, double Fraction) override;
  void OnAnimationEnd(uint32_t Id) override;

  CView* const mPanelView;
  const Ref<CBoxLayout> mLayout = MakeRef<CBoxLayout>(Orientation::Vertical);
  CAnimation mSlide{GetView(), this, SlideMilliseconds, EaseInCubic, OwnAnimationId};
  std::optional<int32_t> mHomeX;  // Taken at the first opening.
  bool mOpen = false;
};
