// A picture in memory: premultiplied 32-bit pixels in rows without padding, ready for the graphics output's Blt.
#pragma once

#include <span>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"
#include "platform/uefi/base.h"
#include "platform/uefi/pool.h"

namespace Gfx {

class Bitmap {
 public:
  static constexpr int MaxSide = 16384;

  // Replaces the contents by transparent pixels. With a side outside 1..MaxSide, or no memory, the bitmap is left
  // empty (0 x 0); drawing an empty bitmap, or into one, does nothing.
  bool Allocate(int Width, int Height);
  void Erase(Color Fill = Transparent);
  // Takes premultiplied pixels, so no channel is kept above its pixel's alpha. Refuses fewer bytes than ByteSize().
  bool CopyPixelsFrom(ByteSpan Source);

  int Width() const { return IsEmpty() ? 0 : mWidth; }
  int Height() const { return IsEmpty() ? 0 : mHeight; }
  IntRect Bounds() const { return {0, 0, Width(), Height()}; }
  bool IsEmpty() const { return mStorage.size() == 0; }
  size_t RowBytes() const { return static_cast<size_t>(Width()) * sizeof(Pixel); }
  size_t ByteSize() const { return mStorage.size(); }

  Pixel* Row(int Y) { return reinterpret_cast<Pixel*>(mStorage.data()) + ptrdiff_t{Y} * mWidth; }
  const Pixel* Row(int Y) const { return reinterpret_cast<const Pixel*>(mStorage.data()) + ptrdiff_t{Y} * mWidth; }
  std::span<Pixel> Pixels() { return {Row(0), ByteSize() / sizeof(Pixel)}; }
  std::span<const Pixel> Pixels() const { return {Row(0), ByteSize() / sizeof(Pixel)}; }
  Pixel At(int X, int Y) const { return Row(Y)[X]; }

  // The owner's promise that no pixel is translucent, which turns drawing the bitmap into a plain copy.
  bool IsOpaque() const { return mOpaque; }
  void SetOpaque(bool Opaque) { mOpaque = Opaque; }

 private:
  PoolBuffer mStorage;
  int mWidth = 0;
  int mHeight = 0;
  bool mOpaque = false;
};

}  // namespace Gfx
