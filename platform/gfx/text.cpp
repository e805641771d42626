#include "platform/gfx/text.h"

#include "platform/gfx/raster/glyph_cache.h"

namespace Gfx {
namespace {

constexpr uint8_t BuiltInFont[] = {
#include "platform/gfx/built_in_font.inc"
};

constexpr char16_t FirstHighSurrogate = 0xD800;
constexpr char16_t FirstLowSurrogate = 0xDC00;
constexpr char16_t SurrogatesOfEachKind = 0x400;
constexpr char32_t FirstPairedCharacter = 0x10000;

constexpr bool IsSurrogate(char16_t Unit, char16_t First) {
  return Unit >= First && Unit < First + SurrogatesOfEachKind;
}

}  // namespace

Typeface::Typeface(std::unique_ptr<FontFace> Face) : mFace(std::move(Face)) {}

Typeface::~Typeface() { GlyphCache::Instance().Forget(*mFace); }

std::shared_ptr<Typeface> Typeface::FromMemory(PoolBuffer File) {
  std::shared_ptr<Typeface> Result = FromLastingMemory(File.Span());
  if (Result) Result->mFile = std::move(File);
  return Result;
}

std::shared_ptr<Typeface> Typeface::FromLastingMemory(ByteSpan File) {
  std::unique_ptr<FontFace> Face = FontFace::Open(File);
  if (!Face) return nullptr;
  return std::shared_ptr<Typeface>(new Typeface(std::move(Face)));
}

std::shared_ptr<Typeface> Typeface::Default() { return GlyphCache::Instance().DefaultTypeface(); }

uint16_t Typeface::GlyphFor(char32_t Character) const { return mFace->GlyphFor(Character); }

ByteSpan BuiltInFontFile() { return BuiltInFont; }

GlyphMetrics MeasureGlyph(char32_t Character, const Paint& Brush) {
  return GlyphCache::Instance().Find(Character, Brush).Metrics;
}

FontMetrics MeasureFont(const Paint& Brush) {
  const FontFace* const Face = GlyphCache::Instance().FaceOf(Brush);
  return Face ? Face->Metrics(ToFontSize(Brush.TextSize)) : FontMetrics{};
}

int MeasureText(std::u16string_view Text, const Paint& Brush) {
  TextPen Pen;
  while (!Text.empty()) Pen.Place(MeasureGlyph(TakeCharacter(Text), Brush));
  return Pen.Position();
}

int TextPen::Place(const GlyphMetrics& Next) {
  const int Start = mPosition + (mPrevious ? HintingCorrection(*mPrevious, Next) : 0);
  mPosition = Start + Next.Advance / FixedOne;
  mPrevious = Next;
  return Start;
}

char32_t TakeCharacter(std::u16string_view& Text) {
  const char16_t First = Text.front();
  Text.remove_prefix(1);
  if (!IsSurrogate(First, FirstHighSurrogate) || Text.empty() || !IsSurrogate(Text.front(), FirstLowSurrogate)) {
    return First;
  }
  const char16_t Second = Text.front();
  Text.remove_prefix(1);
  return FirstPairedCharacter + (First - FirstHighSurrogate) * SurrogatesOfEachKind + (Second - FirstLowSurrogate);
}

void PurgeGlyphCache() { GlyphCache::Instance().Purge(); }

}  // namespace Gfx
