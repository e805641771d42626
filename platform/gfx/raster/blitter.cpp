/*
 * Blends runs of one row into the target with the row loop that fits the coverage, after merging
 * the clip mask into that coverage.
 */
#include "platform/gfx/raster/blitter.h"

#include <cstring>

#include "platform/gfx/raster/blend.h"

namespace Gfx {

void Blitter::Blend(const Run& Where, Pixel Source, const uint8_t* Coverage) {
  Coverage = Clipped(Where, Coverage);
  Coverage ? BlendRow(PixelsOf(Where), Source, Coverage) : BlendRow(PixelsOf(Where), Source);
}

void Blitter::Blend(const Run& Where, const Pixel* Source, uint8_t Alpha, const uint8_t* Coverage) {
  Coverage = Clipped(Where, Coverage);
  Coverage ? BlendRow(PixelsOf(Where), Source, Alpha, Coverage) : BlendRow(PixelsOf(Where), Source, Alpha);
}

void Blitter::BlendOpaque(const Run& Where, const Pixel* Source, uint8_t Alpha) {
  // A plain copy would ignore the clip mask, so a masked run takes the general way.
  if (mClipMask) return Blend(Where, Source, Alpha, nullptr);
  if (Alpha != OpaqueAlpha) return FadeOpaqueRow(PixelsOf(Where), Source, Alpha);
  std::memcpy(PixelsOf(Where).data(), Source, Where.Length * sizeof(Pixel));
}

const uint8_t* Blitter::Clipped(const Run& Where, const uint8_t* Coverage) {
  if (!mClipMask) return Coverage;
  const uint8_t* const Clip = mClipMask->At(Where.X, Where.Y);
  if (!Coverage) return Clip;
  // The buffer is reused, so a combined result holds only until the next call that combines two
  // coverages.
  mCombined.resize(Where.Length);
  std::transform(Clip, Clip + Where.Length, Coverage, mCombined.begin(), MultiplyCoverage);
  return mCombined.data();
}

}  // namespace Gfx
