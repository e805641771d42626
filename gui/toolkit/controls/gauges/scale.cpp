#include "gui/toolkit/controls/gauges/scale.h"

#include "gui/toolkit/values/value_converter.h"
#include "resources/image_ids.h"

namespace {

struct TickStyle {
  float Width;
  float Length;
  uint32_t Colour;
};

constexpr TickStyle MajorTick{3, 8, Theme::DialMajorTick};
constexpr TickStyle MinorTick{2, 5, Theme::DialMinorTick};
constexpr int32_t MajorStep = 30;
constexpr int32_t MinorStep = 6;
constexpr float RadiusFraction = 0.8f;
constexpr float LabelSize = 10;
constexpr float LabelDrop = 20;  // From the inner end of a major tick to the baseline of its number.

// Ticks and needles are drawn pointing up, and turned from there.
constexpr int32_t QuarterTurn = 90;
constexpr int32_t FullTurn = 360;
constexpr int32_t NeedlePivot = 100;
constexpr double TextPosition = 0.57;

}  // namespace

CScale::CScale(CView* Parent)
    : CControl(Parent),
      Needle(CView::Create(ContentView)),
      SecondNeedle(CView::Create(ContentView)),
      Text(Create<CTextElement>(ContentView)) {
  GetView()->SetHasContent(true);
  for (CView* View : {Needle, SecondNeedle}) {
    View->SetRotationPivotX(NeedlePivot);
    View->SetRotationPivotY(NeedlePivot);
  }
  Text->HorizontalAlignment = Alignment::Centre;
  Text->GetView()->SetFitBoth(true);
  Text->GetView()->SetForegroundColour(Theme::Text);
}

void CScale::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  Properties.Read(Prop::StartAngle, mStartAngle);
  Properties.Read(Prop::EndAngle, mEndAngle);
  ShowImage(GetView(), Properties.Get(Prop::DialImage).value_or(Img::DialFace));
  ShowImage(Needle, Properties.Get(Prop::NeedleImage).value_or(Img::DialNeedle));
  ShowImage(SecondNeedle, Properties.Get(Prop::SecondNeedleImage).value_or(Img::DialHub));
  SetValue(GetValue());
}

void CScale::SetValue(ControlValue Value) {
  CControl::SetValue(std::move(Value));
  const auto Number = static_cast<uint16_t>(GetValue().Number());
  const int32_t Angle = Interpolate(mStartAngle, mEndAngle, static_cast<double>(Number) / Maximum) + QuarterTurn;
  for (CView* View : {Needle, SecondNeedle}) View->SetRotationAngle(Angle);

  const auto* Range = GetFormat<NUMERIC_RANGE>();
  Text->SetText(
      CValueConverter::NumberToText(Number, GetValueType(), Range ? Range->Base : DisplayBase::SignedDecimal));
}

void CScale::OnWidthChanged() {
  CControl::OnWidthChanged();
  for (CView* View : {Needle, SecondNeedle}) View->SetWidth(ContentView->GetWidth());
  Text->GetView()->SetX(static_cast<int32_t>(ContentView->GetWidth() * TextPosition));
}

void CScale::OnHeightChanged() {
  CControl::OnHeightChanged();
  for (CView* View : {Needle, SecondNeedle}) View->SetHeight(ContentView->GetHeight());
  Text->GetView()->SetY(static_cast<int32_t>(ContentView->GetHeight() * TextPosition));
}

void CScale::Paint(Gfx::Canvas& Canvas) {
  const Gfx::Point Centre{static_cast<float>(GetView()->GetWidth() / 2),
                          static_cast<float>(GetView()->GetHeight() / 2)};
  for (int32_t Offset = 0; Offset <= mEndAngle - mStartAngle; Offset += MinorStep) {
    const Gfx::ScopedSave Saved(Canvas);
    Canvas.Rotate(QuarterTurn + mStartAngle + Offset, Centre);
    PaintTick(Canvas, Offset);
  }
}

// `Offset` counts degrees from the start angle.
void CScale::PaintTick(Gfx::Canvas& Canvas, int32_t Offset) const {
  const bool Major = Offset % MajorStep == 0;
  const TickStyle& Tick = Major ? MajorTick : MinorTick;
  const float X = GetView()->GetWidth() / 2;
  const float Top = GetView()->GetHeight() * (1 - RadiusFraction) / 2;
  Canvas.DrawLine({X, Top}, {X, Top + Tick.Length}, {.Color = Tick.Colour, .StrokeWidth = Tick.Width});

  // On a full circle the last number would cover the first.
  const int32_t Sweep = mEndAngle - mStartAngle;
  if (!Major || (Sweep == FullTurn && Offset == Sweep)) return;
  Canvas.DrawText(FormatDecimal(Offset == 0 ? 0 : Maximum * Offset / Sweep), {X, Top + Tick.Length + LabelDrop},
                  {.Color = Theme::DialMinorTick, .TextSize = LabelSize, .Align = Gfx::TextAlign::Center});
}
