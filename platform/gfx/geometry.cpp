/*
 * Turns float coordinates into whole pixels, and composes, inverts and applies affine transforms.
 * Both kinds of pixel rounding go through Floor, which confines its input first. In a matrix
 * product the right factor acts first.
 */
#include "platform/gfx/geometry.h"

#include <cmath>
#include <numbers>

namespace Gfx {
namespace {

// A float holds every whole number up to this size exactly, so the cast in Floor fits an int and
// loses nothing but the fraction.
constexpr float FarAway = 1 << 24;

// Also turns NaN into a number.
float Confine(float Value) { return Value > -FarAway ? std::min(Value, FarAway) : -FarAway; }

int Floor(float Value) {
  const float Confined = Confine(Value);
  const int Truncated = static_cast<int>(Confined);
  // The cast cuts towards 0, so negative fractions need one less: -1.5 becomes -1, which is above
  // -1.5, hence -2.
  return Truncated - (static_cast<float>(Truncated) > Confined);
}

// The sine of 180 degrees comes out as 1e-16, which would take a half turn off the upright fast paths.
float SnapToZero(double Value) { return std::abs(Value) < 1e-9 ? 0 : static_cast<float>(Value); }

}  // namespace

int Round(float Value) { return Floor(Value + 0.5f); }

IntRect Round(const Rect& Area) { return {Round(Area.Left), Round(Area.Top), Round(Area.Right), Round(Area.Bottom)}; }

IntRect RoundOut(const Rect& Area) {
  // Negating before and after Floor rounds up: 3.2 becomes -3.2, then -4, then 4.
  return {Floor(Area.Left), Floor(Area.Top), -Floor(-Area.Right), -Floor(-Area.Bottom)};
}

Matrix Matrix::Rotation(float Degrees, Point Pivot) {
  const double Radians = Degrees * std::numbers::pi / 180;
  const float Sine = SnapToZero(std::sin(Radians));
  const float Cosine = SnapToZero(std::cos(Radians));
  const Matrix Turn{.ScaleX = Cosine, .SkewX = -Sine, .SkewY = Sine, .ScaleY = Cosine};
  return Translation(Pivot.X, Pivot.Y) * Turn * Translation(-Pivot.X, -Pivot.Y);
}

Matrix Matrix::operator*(const Matrix& Inner) const {
  const Point Offset = Map({Inner.OffsetX, Inner.OffsetY});
  return {.ScaleX = ScaleX * Inner.ScaleX + SkewX * Inner.SkewY,
          .SkewX = ScaleX * Inner.SkewX + SkewX * Inner.ScaleY,
          .OffsetX = Offset.X,
          .SkewY = SkewY * Inner.ScaleX + ScaleY * Inner.SkewY,
          .ScaleY = SkewY * Inner.SkewX + ScaleY * Inner.ScaleY,
          .OffsetY = Offset.Y};
}

std::optional<Matrix> Matrix::Inverse() const {
  const float Factor = 1 / Determinant();
  // A zero determinant makes the factor infinite, and one so small that its reciprocal overflows
  // is refused too.
  if (!std::isfinite(Factor)) return std::nullopt;
  const Matrix Linear{
      .ScaleX = ScaleY * Factor, .SkewX = -SkewX * Factor, .SkewY = -SkewY * Factor, .ScaleY = ScaleX * Factor};
  // Map adds the offset last, so the inverse takes it off first.
  return Linear * Translation(-OffsetX, -OffsetY);
}

float Matrix::Magnification() const { return std::sqrt(std::abs(Determinant())); }

Point Matrix::Map(Point Source) const {
  return {ScaleX * Source.X + SkewX * Source.Y + OffsetX, SkewY * Source.X + ScaleY * Source.Y + OffsetY};
}

Rect Matrix::MapBounds(const Rect& Source) const {
  const Point A = Map({Source.Left, Source.Top});
  const Point B = Map({Source.Right, Source.Top});
  const Point C = Map({Source.Right, Source.Bottom});
  const Point D = Map({Source.Left, Source.Bottom});
  // After a turn or a mirroring any corner can be the extreme one, so all four are compared.
  const auto [Left, Right] = std::minmax({A.X, B.X, C.X, D.X});
  const auto [Top, Bottom] = std::minmax({A.Y, B.Y, C.Y, D.Y});
  return {Left, Top, Right, Bottom};
}

}  // namespace Gfx
