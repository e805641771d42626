#include "gui/toolkit/render/bitmap_canvas.h"

#include <algorithm>

namespace {

// Whole rows are tested without a branch for each pixel, since most rows of most caches are empty.
bool IsRowEmpty(const Gfx::Pixel* Row, int Width) {
  Gfx::Pixel Any = 0;
  int X = 0;
  for (; X + 4 <= Width; X += 4) Any |= Row[X] | Row[X + 1] | Row[X + 2] | Row[X + 3];
  for (; X < Width; ++X) Any |= Row[X];
  return Any == 0;
}

Gfx::IntRect FindInk(const Gfx::Bitmap& Picture) {
  Gfx::IntRect Ink;
  for (int Y = 0; Y < Picture.Height(); ++Y) {
    const Gfx::Pixel* Row = Picture.Row(Y);
    if (!Row[0] && IsRowEmpty(Row, Picture.Width())) continue;
    int Left = 0;
    int Right = Picture.Width();
    while (!Row[Left]) ++Left;
    while (!Row[Right - 1]) --Right;
    Ink = Ink.Union({Left, Y, Right, Y + 1});
  }
  return Ink;
}

}  // namespace

CBitmapCanvas::CBitmapCanvas(int32_t Width, int32_t Height) {
  Bitmap.Allocate(Width, Height);
  Ink = Bitmap.Bounds();
}

void CBitmapCanvas::Survey(bool KnownOpaque) {
  const auto IsOpaque = [](Gfx::Pixel Value) { return Gfx::AlphaOf(Value) == Gfx::OpaqueAlpha; };
  Bitmap.SetOpaque(KnownOpaque || std::ranges::all_of(Bitmap.Pixels(), IsOpaque));
  Ink = Bitmap.IsOpaque() ? Bitmap.Bounds() : FindInk(Bitmap);
}
