// Ways to look at what the kit drew.
#pragma once

#include <cstdlib>

#include "platform/gfx/canvas.h"

// Draw may leave any clip or transform behind, since the canvas ends with the call. The
// measurements below count on a new bitmap being transparent.
template <typename Function>
Gfx::Bitmap Drawn(int Width, int Height, const Function& Draw) {
  Gfx::Bitmap Picture;
  Picture.Allocate(Width, Height);
  Gfx::Canvas Canvas(Picture);
  Draw(Canvas);
  return Picture;
}

// In whole opaque pixels.
inline double InkArea(const Gfx::Bitmap& Picture) {
  // Partial coverage adds up: alphas of 51 and 204 make one pixel.
  double Sum = 0;
  for (const Gfx::Pixel Value : Picture.Pixels()) Sum += Gfx::AlphaOf(Value);
  return Sum / Gfx::OpaqueAlpha;
}

inline Gfx::IntRect InkBounds(const Gfx::Bitmap& Picture) {
  // Starts empty, which Union ignores, and stays so without ink. A single pixel at (3, 2) gives
  // {3, 2, 4, 3}.
  Gfx::IntRect Bounds;
  for (int Y = 0; Y < Picture.Height(); ++Y) {
    for (int X = 0; X < Picture.Width(); ++X) {
      if (Picture.At(X, Y) != Gfx::Transparent) Bounds = Bounds.Union(Gfx::IntRect::FromSize(X, Y, 1, 1));
    }
  }
  return Bounds;
}

// The largest difference in any channel.
inline int Distance(Gfx::Pixel First, Gfx::Pixel Second) {
  int Largest = 0;
  for (const auto Channel : {Gfx::AlphaOf, Gfx::RedOf, Gfx::GreenOf, Gfx::BlueOf}) {
    Largest = std::max(Largest, std::abs(Channel(First) - Channel(Second)));
  }
  return Largest;
}
