// Writes runs of pixels into a bitmap, through a shape's coverage and the clip's. Runs must lie inside the clip.
#pragma once

#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/raster/mask.h"

namespace Gfx {

// A stretch of one row.
struct Run {
  int X;
  int Y;
  size_t Length;
};

class Blitter {
 public:
  Blitter(Bitmap& Target, const Mask* ClipMask) : mTarget(Target), mClipMask(ClipMask) {}

  // Null coverage is full coverage.
  void Blend(const Run& Where, Pixel Source, const uint8_t* Coverage);
  void Blend(const Run& Where, const Pixel* Source, uint8_t Alpha, const uint8_t* Coverage);
  // For a source whose every pixel is opaque.
  void BlendOpaque(const Run& Where, const Pixel* Source, uint8_t Alpha);

 private:
  std::span<Pixel> PixelsOf(const Run& Where) { return {mTarget.Row(Where.Y) + Where.X, Where.Length}; }
  const uint8_t* Clipped(const Run& Where, const uint8_t* Coverage);

  Bitmap& mTarget;
  const Mask* mClipMask;
  std::vector<uint8_t> mCombined;
};

}  // namespace Gfx
