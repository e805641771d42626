// The geometry of fan curves: the scale of the editable chart, and the line through a curve's points.
#pragma once

#include "platform/gfx/canvas.h"
#include "platform/protocols/fan_profiles.h"

// The editable chart has this size on every screen. It spans 0 to 100 degrees, and 100 % of duty down to none.
namespace FanChart {

inline constexpr int32_t Width = 495;
inline constexpr int32_t Height = 246;
inline constexpr int32_t FullScale = 100;

constexpr int32_t Rescale(int32_t Value, int32_t From, int32_t To) { return (2 * Value * To + From) / (2 * From); }
constexpr int32_t TemperatureAt(int32_t X) { return Rescale(X, Width, FullScale); }
constexpr int32_t XOfTemperature(int32_t Degrees) { return Rescale(Degrees, FullScale, Width); }
constexpr int32_t DutyAt(int32_t Y) { return Rescale(Height - Y, Height, FullScale); }

}  // namespace FanChart

// How a curve leaves the bottom left corner.
enum class CurveStart {
  FirstPoint,   // Up to the level of its first point, and on through all of them.
  SecondPoint,  // Up to the level of the second; the first is left out.
  FanOff,       // Along the bottom, then straight up to the second.
};

// The curve is in pixels from the top left corner of `Plot`; behind its last point it runs level to the right edge.
void DrawFanCurve(Gfx::Canvas& Canvas, const FAN_CURVE& Curve, const Gfx::Rect& Plot, CurveStart Start,
                  const Gfx::Paint& Brush);
