#include "gui/toolkit/controls/line_element.h"

namespace {

std::optional<Gfx::RadialGradient> MakeGlow(LineStyle Style, int32_t Width, int32_t Height, Gfx::Color Colour) {
  const auto Glow = [&](int32_t X, int32_t Radius, Gfx::Color Rim) {
    return Gfx::RadialGradient{
        {static_cast<float>(X), static_cast<float>(Height / 2)}, static_cast<float>(Radius), Colour, Rim};
  };
  switch (Style) {
    case LineStyle::GlowFromRight: return Glow(Width, Width, Gfx::Transparent);
    case LineStyle::GlowFromLeft: return Glow(0, Width, Gfx::WithAlpha(Colour, 0));
    case LineStyle::GlowFromMiddle: return Glow(Width / 2, Width / 2, Gfx::Transparent);
    default: return std::nullopt;
  }
}

}  // namespace

void CLineElement::Paint(Gfx::Canvas& Canvas) {
  const int32_t Width = GetView()->GetWidth();
  const int32_t Height = GetView()->GetHeight();
  const Gfx::Color Colour = GetView()->GetForegroundColour();

  Gfx::Rect Area = Gfx::Rect::FromSize(0, 0, Width, Height);
  if (Style == LineStyle::Hairline && Vertical) Area.Left = Area.Right - 1;
  if (Style == LineStyle::Hairline && !Vertical) Area.Top = Area.Bottom - 1;
  Canvas.DrawRect(Area, {.Color = Colour, .Gradient = MakeGlow(Style, Width, Height, Colour)});
}
