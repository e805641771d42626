#include "platform/gfx/bitmap.h"

#include <cstring>

#include "platform/gfx/raster/blend.h"

namespace Gfx {

bool Bitmap::Allocate(int Width, int Height) {
  *this = {};
  if (Width < 1 || Height < 1 || Width > MaxSide || Height > MaxSide) return false;
  mStorage = PoolBuffer::Allocate(static_cast<size_t>(Width) * Height * sizeof(Pixel));
  mWidth = Width;
  mHeight = Height;
  return !IsEmpty();
}

void Bitmap::Erase(Color Fill) { FillRow(Pixels(), Premultiply(Fill)); }

bool Bitmap::CopyPixelsFrom(ByteSpan Source) {
  if (IsEmpty() || Source.size() < ByteSize()) return false;
  std::memcpy(mStorage.data(), Source.data(), ByteSize());
  for (Pixel& Value : Pixels()) {
    const uint8_t Alpha = AlphaOf(Value);
    if (Alpha == OpaqueAlpha) continue;
    Value = Argb(Alpha, std::min(RedOf(Value), Alpha), std::min(GreenOf(Value), Alpha), std::min(BlueOf(Value), Alpha));
  }
  return true;
}

}  // namespace Gfx
