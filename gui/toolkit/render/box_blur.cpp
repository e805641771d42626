#include "gui/toolkit/render/box_blur.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int Radius = 10;
constexpr uint32_t Window = 2 * Radius + 1;

// Red, green and blue, 16 bits apart, so that one addition sums all three.
constexpr uint64_t Spread(Gfx::Pixel Value) {
  return uint64_t{Gfx::RedOf(Value)} << 32 | uint64_t{Gfx::GreenOf(Value)} << 16 | Gfx::BlueOf(Value);
}

constexpr Gfx::Pixel Average(uint64_t Sums) {
  const auto Channel = [Sums](int Shift) { return static_cast<uint16_t>(Sums >> Shift) / Window; };
  return Gfx::Argb(Gfx::OpaqueAlpha, Channel(32), Channel(16), Channel(0));
}

// Slides the window along one row or column. `Padded` is scratch space for the line with its repeated ends.
void BlurLine(Gfx::Pixel* First, int Count, ptrdiff_t Stride, std::vector<uint64_t>& Padded) {
  Padded.resize(Count + Window);
  for (int Index = 0; Index < std::ssize(Padded); ++Index) {
    Padded[Index] = Spread(First[std::clamp(Index - Radius, 0, Count - 1) * Stride]);
  }
  uint64_t Sums = 0;
  for (uint32_t Index = 0; Index < Window; ++Index) Sums += Padded[Index];
  for (int Index = 0; Index < Count; ++Index) {
    First[Index * Stride] = Average(Sums);
    Sums += Padded[Index + Window] - Padded[Index];
  }
}

}  // namespace

void BoxBlurPixels(Gfx::Bitmap& Picture) {
  std::vector<uint64_t> Scratch;
  for (int Y = 0; Y < Picture.Height(); ++Y) BlurLine(Picture.Row(Y), Picture.Width(), 1, Scratch);
  for (int X = 0; X < Picture.Width(); ++X) BlurLine(Picture.Row(0) + X, Picture.Height(), Picture.Width(), Scratch);
}
