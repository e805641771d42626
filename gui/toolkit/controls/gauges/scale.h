// A dial for values from 0 to 900: ticks and numbers along an arc, two needles, and the value as text. Angles run
// clockwise from three o'clock. It is laid out for a view of 200 x 200.
#pragma once

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/text/text_element.h"

class CScale : public CControl {
 public:
  static constexpr int32_t Maximum = 900;

  explicit CScale(CView* Parent);

  CView* GetContentView() const override { return GetView(); }
  void ApplyProperties(const PropertyList& Properties) override;
  void SetValue(ControlValue Value) override;

  void Paint(Gfx::Canvas& Canvas) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

  CView* const Needle;
  CView* const SecondNeedle;
  CTextElement* const Text;

 private:
  void PaintTick(Gfx::Canvas& Canvas, int32_t Offset) const;

  int32_t mStartAngle = 0;
  int32_t mEndAngle = 0;
};
