// Points, rectangles and affine transforms. Right and bottom edges are exclusive, and y grows downwards.
#pragma once

#include <algorithm>
#include <optional>

namespace Gfx {

struct Point {
  float X = 0;
  float Y = 0;

  bool operator==(const Point&) const = default;
};

template <typename T>
struct BasicRect {
  T Left = 0;
  T Top = 0;
  T Right = 0;
  T Bottom = 0;

  // These take any numbers, since views count in whole pixels and the canvas in floats.
  static constexpr BasicRect FromEdges(auto Left, auto Top, auto Right, auto Bottom) {
    return {static_cast<T>(Left), static_cast<T>(Top), static_cast<T>(Right), static_cast<T>(Bottom)};
  }
  static constexpr BasicRect FromSize(auto X, auto Y, auto Width, auto Height) {
    return FromEdges(0, 0, Width, Height).Offset(static_cast<T>(X), static_cast<T>(Y));
  }

  constexpr T Width() const { return Right - Left; }
  constexpr T Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return !(Left < Right && Top < Bottom); }

  constexpr BasicRect Offset(T X, T Y) const { return {Left + X, Top + Y, Right + X, Bottom + Y}; }
  // Grown on all four sides; a negative amount shrinks.
  constexpr BasicRect Outset(T Amount) const { return {Left - Amount, Top - Amount, Right + Amount, Bottom + Amount}; }

  // An empty rectangle overlaps nothing, contains nothing and adds nothing to a union.
  constexpr BasicRect Intersection(const BasicRect& Other) const {
    const BasicRect Common{std::max(Left, Other.Left), std::max(Top, Other.Top), std::min(Right, Other.Right),
                           std::min(Bottom, Other.Bottom)};
    return Common.IsEmpty() ? BasicRect{} : Common;
  }
  constexpr BasicRect Union(const BasicRect& Other) const {
    if (Other.IsEmpty()) return *this;
    if (IsEmpty()) return Other;
    return {std::min(Left, Other.Left), std::min(Top, Other.Top), std::max(Right, Other.Right),
            std::max(Bottom, Other.Bottom)};
  }
  constexpr bool Overlaps(const BasicRect& Other) const { return !Intersection(Other).IsEmpty(); }
  constexpr bool Contains(T X, T Y) const { return X >= Left && X < Right && Y >= Top && Y < Bottom; }
  constexpr bool Contains(const BasicRect& Other) const { return !Other.IsEmpty() && Intersection(Other) == Other; }

  bool operator==(const BasicRect&) const = default;
};

using Rect = BasicRect<float>;
using IntRect = BasicRect<int>;

constexpr Rect ToRect(const IntRect& Area) { return Rect::FromEdges(Area.Left, Area.Top, Area.Right, Area.Bottom); }

// The nearest whole pixel. Values far off any screen are clamped, so the result is safe to calculate with.
int Round(float Value);
// Each edge at its nearest whole pixel.
IntRect Round(const Rect& Area);
// Every pixel that the area touches.
IntRect RoundOut(const Rect& Area);

// x' = ScaleX * x + SkewX * y + OffsetX, and y' = SkewY * x + ScaleY * y + OffsetY.
struct Matrix {
  float ScaleX = 1;
  float SkewX = 0;
  float OffsetX = 0;
  float SkewY = 0;
  float ScaleY = 1;
  float OffsetY = 0;

  static constexpr Matrix Translation(float X, float Y) { return {.OffsetX = X, .OffsetY = Y}; }
  static constexpr Matrix Scaling(float X, float Y) { return {.ScaleX = X, .ScaleY = Y}; }
  // Clockwise on the screen. Multiples of 90 degrees are exact.
  static Matrix Rotation(float Degrees, Point Pivot = {});

  // The transform that applies Inner first, then this one.
  Matrix operator*(const Matrix& Inner) const;
  std::optional<Matrix> Inverse() const;
  constexpr float Determinant() const { return ScaleX * ScaleY - SkewX * SkewY; }
  // The factor by which lengths grow, on average over all directions.
  float Magnification() const;

  constexpr bool IsAxisAligned() const { return SkewX == 0 && SkewY == 0; }
  constexpr bool IsTranslation() const { return IsAxisAligned() && ScaleX == 1 && ScaleY == 1; }

  Point Map(Point Source) const;
  // The bounding box of the transformed rectangle.
  Rect MapBounds(const Rect& Source) const;
};

}  // namespace Gfx
