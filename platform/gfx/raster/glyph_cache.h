// Keeps the upright glyphs that have been rendered, within a budget.
#pragma once

#include <map>

#include "platform/gfx/raster/freetype.h"

namespace Gfx {

class GlyphCache {
 public:
  static GlyphCache& Instance();

  // The paint's face, or the default one. Null only when memory has run out.
  FontFace* FaceOf(const Paint& Brush);
  const std::shared_ptr<Typeface>& DefaultTypeface();

  // In the paint's face and size. The glyph lasts until the next call.
  const Glyph& Find(char32_t Character, const Paint& Brush, int BlurReach = 0);

  void Forget(const FontFace& Face);
  void Purge();

 private:
  struct Key {
    char32_t Character;
    int Size;
    FontFace* Face;
    int BlurReach;
    BlurStyle Style;

    auto operator<=>(const Key&) const = default;
  };

  static size_t CostOf(const Glyph& Rendered);

  std::map<Key, Glyph> mGlyphs;
  size_t mCost = 0;
  std::shared_ptr<Typeface> mDefault;
};

}  // namespace Gfx
