// How shapes, text and bitmaps are drawn. These are plain values: copy them, or write one in place, as in
// Canvas.DrawRect(Frame, {.Color = Accent, .Style = Gfx::PaintStyle::Stroke, .StrokeWidth = 2}).
#pragma once

#include <memory>
#include <optional>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace Gfx {

class Typeface;

enum class PaintStyle { Fill, Stroke };

enum class BlurStyle {
  Normal,  // soft on both sides of the edge
  Outer,   // a glow around the shape, and nothing inside it
};

struct BlurMask {
  float Radius = 0;  // how many pixels the blur reaches beyond the shape; 0 or less is no blur
  BlurStyle Style = BlurStyle::Normal;
};

// Inner at the centre, Outer at the radius and beyond. The centre is in the coordinates of the shape.
struct RadialGradient {
  Point Center{};
  float Radius = 0;  // with 0 or less the paint's plain colour is used
  Color Inner = Black;
  Color Outer = Transparent;
};

enum class TextAlign { Left, Center, Right };

inline constexpr float DefaultTextSize = 12;

struct Paint {
  Gfx::Color Color = Black;
  PaintStyle Style = PaintStyle::Fill;
  float StrokeWidth = 0;  // centred on the outline; 0 is a hairline, one pixel wide under any matrix
  bool AntiAlias = true;
  BlurMask Blur{};
  std::optional<RadialGradient> Gradient{};   // takes the place of Color
  std::shared_ptr<Gfx::Typeface> Typeface{};  // null selects the default typeface
  float TextSize = DefaultTextSize;           // pixels to the em
  TextAlign Align = TextAlign::Left;
};

struct BitmapPaint {
  uint8_t Alpha = OpaqueAlpha;
  const ColorMatrix* Filter = nullptr;
};

}  // namespace Gfx
