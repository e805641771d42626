/*
 * Keeps rendered glyphs, blurred ones included, under a key of character, size, face and blur.
 * Find renders what is missing and empties the whole cache once its cost has passed the budget.
 * Keys hold plain face pointers, so a face must be forgotten before it goes, or a new one at the
 * same address would find its glyphs.
 */
#include "platform/gfx/raster/glyph_cache.h"

namespace Gfx {
namespace {

// Room for several thousand glyphs: all that setup shows in one language.
constexpr size_t Budget = 4 << 20;

}  // namespace

GlyphCache& GlyphCache::Instance() {
  // Never destroyed, since typefaces in other globals report to it when they go.
  static constinit GlyphCache* Cache = nullptr;
  if (!Cache) Cache = new GlyphCache;
  return *Cache;
}

FontFace* GlyphCache::FaceOf(const Paint& Brush) {
  const std::shared_ptr<Typeface>& Chosen = Brush.Typeface ? Brush.Typeface : DefaultTypeface();
  return Chosen ? &Chosen->Face() : nullptr;
}

const std::shared_ptr<Typeface>& GlyphCache::DefaultTypeface() {
  if (!mDefault) mDefault = Typeface::FromLastingMemory(BuiltInFontFile());
  return mDefault;
}

const Glyph& GlyphCache::Find(char32_t Character, const Paint& Brush, int BlurReach) {
  // Without a blur the style is made uniform, so that it cannot split equal glyphs into two
  // entries.
  const Key Wanted{Character, ToFontSize(Brush.TextSize), FaceOf(Brush), BlurReach,
                   BlurReach > 0 ? Brush.Blur.Style : BlurStyle::Normal};
  if (const auto Known = mGlyphs.find(Wanted); Known != mGlyphs.end()) return Known->second;

  // A missing face or a failed rendering is stored as an empty glyph, and is not tried again while
  // it stays cached.
  Glyph Rendered = Wanted.Face ? Wanted.Face->RenderUpright(Character, Wanted.Size) : Glyph{};
  if (BlurReach > 0) Rendered.Coverage = Rendered.Coverage.Blurred(BlurReach, Wanted.Style);
  // Tested before the new glyph is added, so the returned one survives, but references from
  // earlier calls may not.
  if (mCost > Budget) {
    mGlyphs.clear();
    mCost = 0;
  }
  mCost += CostOf(Rendered);
  return mGlyphs.emplace(Wanted, std::move(Rendered)).first->second;
}

void GlyphCache::Forget(const FontFace& Face) {
  std::erase_if(mGlyphs, [&](const auto& Entry) {
    if (Entry.first.Face != &Face) return false;
    mCost -= CostOf(Entry.second);
    return true;
  });
}

void GlyphCache::Purge() {
  mGlyphs.clear();
  mCost = 0;
  mDefault.reset();
}

size_t GlyphCache::CostOf(const Glyph& Rendered) { return sizeof(Key) + sizeof(Glyph) + Rendered.Coverage.ByteSize(); }

}  // namespace Gfx
