// A switch with two positions. Enter, or a click on the other half, asks the owner for the opposite value with
// `CONTROL_EVENT_ACTIVATE`; the switch moves when the owner sets it.
#pragma once

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/text/text_element.h"

class CToggleSwitch : public CReactiveControl {
 public:
  explicit CToggleSwitch(CView* Parent);

  CView* GetContentView() const override { return mImageView; }
  void ApplyProperties(const PropertyList& Properties) override;
  void SetValue(ControlValue Value) override;
  bool IsOn() const { return mOn; }

  void Activate() override;
  void RefreshVisualState() override;

  void OnClick(const PointerEvent& Event) override;
  bool OnKey(InputAction Action) override { return ActivateOnEnter(Action); }
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  void OnHoverChanged(const PointerEvent&) override { ReportHover(); }
  void ApplySwitchPictures(const PropertyList& Properties);
  void ShowLabels();

  CView* const mImageView;
  CTextElement* const mLeftLabel;
  CTextElement* const mRightLabel;
  PerLook<ImageRef> mOnImage;
  PerLook<ImageRef> mOffImage;
  ToggleLabels mLabels = ToggleLabels::OnOff;
  bool mOn = false;
};
