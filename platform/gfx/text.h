// Typefaces and the measuring of text. Glyphs are rendered once and cached; Canvas draws them.
#pragma once

#include <memory>
#include <string_view>

#include "platform/gfx/paint.h"
#include "platform/uefi/base.h"
#include "platform/uefi/pool.h"

namespace Gfx {

class FontFace;

// A TrueType font. There is no fallback between typefaces: a missing character is drawn as the font's empty box.
class Typeface {
 public:
  // Keeps the file for as long as it lives. Null when the file is not a usable font.
  static std::shared_ptr<Typeface> FromMemory(PoolBuffer File);
  // The same for a file that outlives the typeface.
  static std::shared_ptr<Typeface> FromLastingMemory(ByteSpan File);
  // The font that is compiled in: Latin-1 and arrows. Null only when memory has run out.
  static std::shared_ptr<Typeface> Default();

  ~Typeface();

  // 0 when the font lacks the character.
  uint16_t GlyphFor(char32_t Character) const;
  // For the kit's own use.
  FontFace& Face() const { return *mFace; }

 private:
  explicit Typeface(std::unique_ptr<FontFace> Face);

  PoolBuffer mFile;
  std::unique_ptr<FontFace> mFace;
};

// The file behind Typeface::Default().
ByteSpan BuiltInFontFile();

inline constexpr int FixedOne = 1 << 16;

struct GlyphMetrics {
  int32_t Advance = 0;  // 16.16, and always whole pixels
  // How far hinting moved the glyph's left and right edges, in 1/64 pixel.
  int32_t LeftDelta = 0;
  int32_t RightDelta = 0;
};

// In pixels from the baseline.
struct FontMetrics {
  float Ascent = 0;  // negative
  float Descent = 0;
  float Leading = 0;
};

// These use the paint's typeface and text size. A glyph that cannot be loaded measures 0 and draws nothing.
GlyphMetrics MeasureGlyph(char32_t Character, const Paint& Brush);
FontMetrics MeasureFont(const Paint& Brush);
// The width in pixels that Canvas::DrawText gives the text.
int MeasureText(std::u16string_view Text, const Paint& Brush);

// The whole pixels to add between two glyphs, to make up for what hinting did to their facing edges.
constexpr int HintingCorrection(const GlyphMetrics& Previous, const GlyphMetrics& Next) {
  return (Next.LeftDelta - Previous.RightDelta + 32) >> 6;
}

// Sets glyphs side by side, from position 0 on.
class TextPen {
 public:
  // Returns where the glyph starts, and moves past it.
  int Place(const GlyphMetrics& Next);
  int Position() const { return mPosition; }

 private:
  int mPosition = 0;
  std::optional<GlyphMetrics> mPrevious;
};

// Removes the first character from a text that is not empty. A surrogate pair is one character.
char32_t TakeCharacter(std::u16string_view& Text);

// Frees every cached glyph, and the default typeface unless a paint still holds it.
void PurgeGlyphCache();

}  // namespace Gfx
