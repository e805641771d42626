#include "gui/toolkit/charts/fan_curve.h"

#include <vector>

void DrawFanCurve(Gfx::Canvas& Canvas, const FAN_CURVE& Curve, const Gfx::Rect& Plot, CurveStart Start,
                  const Gfx::Paint& Brush) {
  const auto PointAt = [&](size_t Index) {
    const auto Signed = [](uint32_t Pixels) { return static_cast<float>(static_cast<int32_t>(Pixels)); };
    return Gfx::Point{Plot.Left + Signed(Curve.X[Index]), Plot.Top + Signed(Curve.Y[Index])};
  };
  const size_t First = Start == CurveStart::FirstPoint ? 0 : 1;

  std::vector<Gfx::Point> Line{{Plot.Left, Plot.Bottom}};
  Line.push_back(Start == CurveStart::FanOff ? Gfx::Point{PointAt(First).X, Plot.Bottom}
                                             : Gfx::Point{Plot.Left, PointAt(First).Y});
  for (size_t Index = First; Index < FAN_CURVE::PointCount; ++Index) Line.push_back(PointAt(Index));
  Line.push_back({Plot.Right, Line.back().Y});
  Canvas.DrawPolyline(Line, Brush);
}
