// Shows the curve of one fan and, in manual mode, lets the user drag its points. The page creates five controls in the
// content view as their handles and places them, unscaled. The end of a drag is reported as `CONTROL_EVENT_ACTIVATE`.
#pragma once

#include "gui/toolkit/charts/curve_point_layout.h"
#include "gui/toolkit/controls/control.h"
#include "platform/protocols/fan_profiles.h"

class CFanCurveChart : public CControl {
 public:
  static constexpr char16_t ClassName[] = u"CFanCurveChart";

  explicit CFanCurveChart(CView* Parent);

  CView* GetContentView() const override { return mHandles; }
  void ApplyProperties(const PropertyList& Properties) override;

  FanMode GetMode() const { return mMode; }
  // The inner handles show in manual mode only.
  void SetMode(FanMode Mode);

  // The positions of the handles.
  FAN_CURVE GetPoints() const;
  void SetPoints(const FAN_CURVE& Points);
  // Makes them, with `FanOff` and `Variant`, the saved state in `Profile`.
  void SavePoints();
  // In manual mode, moves the handles back to the saved curve.
  void RestorePoints();

  void Paint(Gfx::Canvas& Canvas) override;
  void OnPointerUp(const PointerEvent& Event) override;
  bool OnKey(InputAction) override { return false; }
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void OnEvent(WIDGET_EVENT Event) override { GetView()->PostEventToAncestor(Event); }

  // Have the view rendered again after changing these.
  FAN_PROFILE Profile{};  // Its curves are in pixels.
  uint32_t FanId = 0;
  FanVariant Variant = FanVariant::Pwm;
  bool FanOff = false;
  bool Modified = false;

 private:
  CView* const mHandles;
  const Ref<CCurvePointLayout> mLayout;
  FanMode mMode = FanMode::Manual;
  int32_t mMarginX = 0;
  int32_t mMarginY = 0;
};
