#include "gui/toolkit/charts/fan_curve_chart.h"

#include "gui/toolkit/charts/fan_curve.h"

CFanCurveChart::CFanCurveChart(CView* Parent)
    : CControl(Parent), mHandles(CView::Create(ContentView)), mLayout(MakeRef<CCurvePointLayout>(mHandles)) {
  SetClassName(ClassName);
  GetView()->SetHasContent(true);
  mHandles->SetLayout(mLayout);
}

void CFanCurveChart::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  if (const FAN_PROFILE* Given = Properties.Get(Prop::FanProfile).value_or(nullptr)) {
    Profile = *Given;
    FanId = Profile.FanId;
    Variant = Profile.Variant;
    FanOff = Profile.FanOff != 0;
  }
  Properties.Read(Prop::ChartMarginX, mMarginX);
  Properties.Read(Prop::ChartMarginY, mMarginY);
}

void CFanCurveChart::SetMode(FanMode Mode) {
  mMode = Mode;
  const std::vector<CView*>& Handles = mLayout->GetItems();
  mLayout->Enabled = Mode == FanMode::Manual;
  for (CView* Handle : Handles) {
    Handle->SetVisible(mLayout->Enabled && Handle != Handles.front() && Handle != Handles.back());
  }
  GetView()->RequestRender();
}

FAN_CURVE CFanCurveChart::GetPoints() const {
  FAN_CURVE Points{};
  for (size_t Index = 0; const CView* Handle : mLayout->GetItems()) {
    Points.X[Index] = Handle->GetX();
    Points.Y[Index++] = Handle->GetY();
  }
  return Points;
}

void CFanCurveChart::SetPoints(const FAN_CURVE& Points) {
  for (size_t Index = 0; CView * Handle : mLayout->GetItems()) {
    Handle->SetPosition(static_cast<int32_t>(Points.X[Index]), static_cast<int32_t>(Points.Y[Index]));
    ++Index;
  }
  GetView()->RequestRender();
}

void CFanCurveChart::SavePoints() {
  Profile.Manual = GetPoints();
  Profile.FanOff = FanOff;
  Profile.Variant = Variant;
  if (mMode == FanMode::Manual) Modified = false;
  GetView()->RequestRender();
}

void CFanCurveChart::RestorePoints() {
  if (mMode != FanMode::Manual) return;
  SetPoints(Profile.Manual);
  SavePoints();
}

namespace {

// The saved curve and the handles are placed by two roundings of the same profile, which can part by a pixel. Only a
// curve that was moved further shows its saved place beneath it.
bool IsWithinRounding(const FAN_CURVE& Saved, const FAN_CURVE& Live) {
  const auto Near = [](uint32_t A, uint32_t B) { return (A > B ? A - B : B - A) <= 1; };
  for (size_t Point = 0; Point < FAN_CURVE::PointCount; ++Point) {
    if (!Near(Saved.X[Point], Live.X[Point]) || !Near(Saved.Y[Point], Live.Y[Point])) return false;
  }
  return true;
}

}  // namespace

void CFanCurveChart::Paint(Gfx::Canvas& Canvas) {
  CControl::Paint(Canvas);
  if (mLayout->GetItems().empty()) return;
  const auto Plot =
      Gfx::Rect::FromEdges(mMarginX, mMarginY, GetView()->GetWidth() - mMarginX, ContentView->GetHeight() - mMarginY);
  const auto Draw = [&](const FAN_CURVE& Curve, CurveStart Start, uint32_t Colour) {
    DrawFanCurve(Canvas, Curve, Plot, Start, {.Color = Colour, .StrokeWidth = Theme::CurveWidth});
  };

  if (mMode != FanMode::Manual) return Draw(Profile.CurveOf(mMode), CurveStart::FirstPoint, Theme::Curve);
  const CurveStart Start = FanOff ? CurveStart::FanOff : CurveStart::SecondPoint;
  const FAN_CURVE Live = GetPoints();
  if (!IsWithinRounding(Profile.Manual, Live)) Draw(Profile.Manual, Start, Theme::SavedCurve);
  Draw(Live, Start, Theme::LiveCurve);
}

void CFanCurveChart::OnPointerUp(const PointerEvent&) {
  GetView()->RequestRender();
  HideCurveTooltip();
  Modified = true;
  if (HasOwner()) Report(CONTROL_EVENT_ACTIVATE);
}

void CFanCurveChart::OnWidthChanged() {
  CControl::OnWidthChanged();
  mHandles->SetWidth(ContentView->GetWidth());
}

void CFanCurveChart::OnHeightChanged() {
  CControl::OnHeightChanged();
  mHandles->SetHeight(ContentView->GetHeight());
}
