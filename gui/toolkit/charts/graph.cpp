#include "gui/toolkit/charts/graph.h"

#include "gui/toolkit/charts/fan_curve.h"
#include "gui/toolkit/images/image_cache.h"
#include "resources/image_ids.h"

void CGraph::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  if (const auto Width = Properties.Get(Prop::Width)) mSamples.resize(std::max(*Width, 0));
  if (const auto* Profile = Properties.Get(Prop::FanProfile).value_or(nullptr)) mProfile = *Profile;
  if (const auto* Description = Properties.Get(Prop::GraphDescription).value_or(nullptr)) mDescription = *Description;
  Properties.Read(Prop::ChartMarginX, mMarginX);
  Properties.Read(Prop::ChartMarginY, mMarginY);
  Properties.Read(Prop::CurveColour, mCurveColour);
  GetView()->SetDrawImage(true);
}

void CGraph::SetFanProfile(const FAN_PROFILE& Profile) {
  mProfile = Profile;
  GetView()->RequestRender();
}

void CGraph::AppendSample(uint16_t Sample) {
  if (mSamples.empty()) return;
  mSamples.erase(mSamples.begin());
  mSamples.push_back(Sample);
  GetView()->RequestRender();
}

void CGraph::Paint(Gfx::Canvas& Canvas) {
  CControl::Paint(Canvas);
  mDescription.IsCurve ? PaintCurve(Canvas) : PaintSamples(Canvas);
}

void CGraph::PaintCurve(Gfx::Canvas& Canvas) const {
  const CView* View = GetView();
  const auto Plot = Gfx::Rect::FromEdges(mMarginX, mMarginY, View->GetWidth() - mMarginX, View->GetHeight() - mMarginY);
  const CurveStart Start = mProfile.Mode == FanMode::Manual ? CurveStart::SecondPoint : CurveStart::FirstPoint;
  DrawFanCurve(Canvas, mProfile.CurveOf(mProfile.Mode), Plot, Start, {.Color = mCurveColour});
}

void CGraph::PaintSamples(Gfx::Canvas& Canvas) const {
  if (mSamples.empty() || mDescription.LargestSample == 0) return;
  const int32_t Height = GetView()->GetHeight();
  std::vector<Gfx::Point> Line;
  for (const uint16_t Sample : mSamples) {
    const int64_t Y = Height - int64_t{Height} * Sample / mDescription.LargestSample;
    Line.push_back({static_cast<float>(Line.size()), static_cast<float>(Y)});
  }

  if (const SharedImage Fill = CImageCache::GetInstance().GetById(Img::GraphFill)) {
    const auto Floor = static_cast<float>(Height);
    Gfx::Path Area;
    Area.MoveTo({0, Floor});
    for (const Gfx::Point& Point : Line) Area.LineTo(Point);
    Area.LineTo({Line.back().X, Floor}).Close();

    const Gfx::ScopedSave Saved(Canvas);
    Canvas.ClipPath(Area);
    Canvas.DrawBitmapStretched(*Fill, Gfx::Rect::FromSize(0, 0, GetView()->GetWidth(), Height));
  }
  Canvas.DrawPolyline(Line, {.Color = Theme::SampleLine});
}
