#include "platform/gfx/raster/mask.h"

#include <span>

#include "platform/gfx/raster/blend.h"

namespace Gfx {
namespace {

constexpr uint8_t FullCoverage = 0xFF;
constexpr int MaxBlurReach = 64;
// Three box filters in a row are hard to tell from a Gaussian one.
constexpr int BoxPasses = 3;

// Beyond its ends the source counts as uncovered.
void BoxFilter(std::span<const uint8_t> Source, std::span<uint8_t> Result, size_t Radius) {
  constexpr int Precision = 20;
  const auto Reciprocal = static_cast<uint32_t>((1 << Precision) / (2 * Radius + 1));
  uint32_t Sum = 0;
  for (size_t X = 0; X < std::min(Radius, Source.size()); ++X) Sum += Source[X];
  for (size_t X = 0; X < Source.size(); ++X) {
    if (X + Radius < Source.size()) Sum += Source[X + Radius];
    Result[X] = static_cast<uint8_t>((Sum * Reciprocal + (1 << Precision) / 2) >> Precision);
    if (X >= Radius) Sum -= Source[X - Radius];
  }
}

}  // namespace

Mask::Mask(const IntRect& Bounds)
    : mBounds(Bounds.IsEmpty() ? IntRect{} : Bounds),
      mCoverage(static_cast<size_t>(mBounds.Width()) * mBounds.Height()) {}

void Mask::Threshold() {
  for (uint8_t& Amount : mCoverage) Amount = Amount > FullCoverage / 2 ? FullCoverage : 0;
}

void Mask::Intersect(const Mask& Other) {
  for (int Y = mBounds.Top; Y < mBounds.Bottom; ++Y) {
    uint8_t* const Ours = At(mBounds.Left, Y);
    const uint8_t* const Theirs = Other.At(mBounds.Left, Y);
    for (int X = 0; X < mBounds.Width(); ++X) Ours[X] = MultiplyCoverage(Ours[X], Theirs[X]);
  }
}

Mask Mask::Blurred(int Reach, BlurStyle Style) const {
  if (mBounds.IsEmpty()) return {};
  Mask Result(mBounds.Outset(Reach));
  for (int Y = mBounds.Top; Y < mBounds.Bottom; ++Y) {
    std::copy_n(At(mBounds.Left, Y), mBounds.Width(), Result.At(mBounds.Left, Y));
  }
  Result.BlurRowsAndTranspose(Reach);
  Result.BlurRowsAndTranspose(Reach);
  if (Style == BlurStyle::Normal) return Result;

  for (int Y = mBounds.Top; Y < mBounds.Bottom; ++Y) {
    const uint8_t* const Shape = At(mBounds.Left, Y);
    uint8_t* const Glow = Result.At(mBounds.Left, Y);
    for (int X = 0; X < mBounds.Width(); ++X) Glow[X] = MultiplyCoverage(Glow[X], FullCoverage - Shape[X]);
  }
  return Result;
}

void Mask::BlurRowsAndTranspose(int Reach) {
  Mask Result({mBounds.Top, mBounds.Left, mBounds.Bottom, mBounds.Right});
  const size_t Width = mBounds.Width();
  const size_t Height = mBounds.Height();
  std::vector<uint8_t> Line(Width);
  std::vector<uint8_t> Spare(Width);
  for (size_t Y = 0; Y < Height; ++Y) {
    const uint8_t* const Row = &mCoverage[Y * Width];
    // Between its corners, the rows of a frame are all the same.
    if (Y == 0 || !std::equal(Row, Row + Width, Row - Width)) {
      std::copy_n(Row, Width, Line.begin());
      for (int Pass = 0; Pass < BoxPasses; ++Pass) {
        BoxFilter(Line, Spare, (Reach + Pass) / BoxPasses);
        Line.swap(Spare);
      }
    }
    uint8_t* const Column = &Result.mCoverage[Y];
    for (size_t X = 0; X < Width; ++X) Column[X * Height] = Line[X];
  }
  *this = std::move(Result);
}

int BlurReach(const BlurMask& Blur, const Matrix& Transform) {
  return Blur.Radius > 0 ? std::clamp(Round(Blur.Radius * Transform.Magnification()), 1, MaxBlurReach) : 0;
}

}  // namespace Gfx
