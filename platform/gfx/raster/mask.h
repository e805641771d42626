// How much of each pixel of an area a shape covers, from 0 to 255.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/paint.h"

namespace Gfx {

class Mask {
 public:
  Mask() = default;
  // Covers nothing at first.
  explicit Mask(const IntRect& Bounds);

  const IntRect& Bounds() const { return mBounds; }
  size_t ByteSize() const { return mCoverage.size(); }
  // The pixel must lie within the bounds. The rest of its row follows it.
  uint8_t* At(int X, int Y) { return &mCoverage[IndexOf(X, Y)]; }
  const uint8_t* At(int X, int Y) const { return &mCoverage[IndexOf(X, Y)]; }

  // Undoes anti-aliasing.
  void Threshold();
  // The other mask's bounds must contain this one's.
  void Intersect(const Mask& Other);
  // The result is larger by Reach on every side.
  Mask Blurred(int Reach, BlurStyle Style) const;

 private:
  size_t IndexOf(int X, int Y) const {
    return static_cast<size_t>(Y - mBounds.Top) * mBounds.Width() + (X - mBounds.Left);
  }
  void BlurRowsAndTranspose(int Reach);

  IntRect mBounds;
  std::vector<uint8_t> mCoverage;
};

// The whole pixels of the bitmap by which a blur extends a shape that is drawn under the matrix.
int BlurReach(const BlurMask& Blur, const Matrix& Transform);

}  // namespace Gfx
