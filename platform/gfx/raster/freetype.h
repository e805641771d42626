// Everything that calls FreeType: the scan conversion of paths, and the glyphs of a font.
#pragma once

#include <memory>

#include "platform/gfx/path.h"
#include "platform/gfx/raster/mask.h"
#include "platform/gfx/text.h"

struct FT_FaceRec_;

namespace Gfx {

// The anti-aliased coverage of a path given in pixels, as far as it lies within the limit.
Mask Rasterize(const Path& Outline, const IntRect& Limit);

struct Glyph {
  GlyphMetrics Metrics;
  Mask Coverage;  // the origin is at (0, 0)
};

// Text sizes count in 1/64 pixel.
int ToFontSize(float Pixels);

class FontFace {
 public:
  // Null when the file is not a usable font. The bytes must outlive the face.
  static std::unique_ptr<FontFace> Open(ByteSpan File);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  uint16_t GlyphFor(char32_t Character) const;
  FontMetrics Metrics(int Size) const;
  // Hinted to the pixel grid, vertically only, which keeps the letters' shapes.
  Glyph RenderUpright(char32_t Character, int Size);
  // Not hinted. The placement maps the glyph's origin and axes to pixels.
  Mask RenderPlaced(char32_t Character, int Size, const Matrix& Placement, const IntRect& Limit);

 private:
  explicit FontFace(FT_FaceRec_* Face) : mFace(Face) {}
  bool LoadOutline(char32_t Character, int Size, int32_t Flags);

  FT_FaceRec_* mFace;
  int mSize = 0;
};

}  // namespace Gfx
