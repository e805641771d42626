#include "platform/gfx/raster/blend.h"

#include <emmintrin.h>

#include <cstring>

namespace Gfx {
namespace {

constexpr Pixel Over(Pixel Source, Pixel Below) { return Source + ScalePixel(Below, OpaqueAlpha - AlphaOf(Source)); }

// The source is faded on the way. Both products share one division.
constexpr Pixel FadedOver(Pixel Source, uint8_t Alpha, Pixel Below) {
  return WeighPixels(Source, Alpha, Below, OpaqueAlpha - MultiplyCoverage(AlphaOf(Source), Alpha));
}

// Four pixels in one SSE2 register, which every x86-64 processor has.
using Quad = __m128i;
constexpr size_t QuadPixels = sizeof(Quad) / sizeof(Pixel);

[[gnu::always_inline]] inline Quad Load(const Pixel* From) {
  return _mm_loadu_si128(reinterpret_cast<const Quad*>(From));
}
[[gnu::always_inline]] inline void Store(Pixel* To, Quad Value) {
  _mm_storeu_si128(reinterpret_cast<Quad*>(To), Value);
}

// For products, a quad is spread over 16-bit lanes: red and blue in one register, alpha and green in another.
[[gnu::always_inline]] inline Quad RedBlue(Quad Pixels) { return _mm_and_si128(Pixels, _mm_set1_epi16(0xFF)); }
[[gnu::always_inline]] inline Quad AlphaGreen(Quad Pixels) { return _mm_srli_epi16(Pixels, 8); }
[[gnu::always_inline]] inline Quad Join(Quad RedBlue, Quad AlphaGreen) {
  return _mm_or_si128(RedBlue, _mm_slli_epi16(AlphaGreen, 8));
}

// (x + 128) * 257 / 65536 is x / 255, rounded. The two steps are apart so that sums can share the second.
[[gnu::always_inline]] inline Quad RoundedProduct(Quad Lanes, Quad Factors) {
  return _mm_add_epi16(_mm_mullo_epi16(Lanes, Factors), _mm_set1_epi16(128));
}
[[gnu::always_inline]] inline Quad DivideBy255(Quad Lanes) { return _mm_mulhi_epu16(Lanes, _mm_set1_epi16(257)); }

// 255 - alpha, in both lanes of each pixel.
[[gnu::always_inline]] inline Quad TransparencyOf(Quad AlphaGreen) {
  constexpr int UpperLaneTwice = _MM_SHUFFLE(3, 3, 1, 1);
  const Quad Alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(AlphaGreen, UpperLaneTwice), UpperLaneTwice);
  return _mm_xor_si128(Alpha, _mm_set1_epi16(0xFF));
}

[[gnu::always_inline]] inline void BlendQuad(Pixel* Target, Quad Source, Quad Transparency) {
  const Quad Below = Load(Target);
  Store(Target, _mm_add_epi32(Source, Join(DivideBy255(RoundedProduct(RedBlue(Below), Transparency)),
                                           DivideBy255(RoundedProduct(AlphaGreen(Below), Transparency)))));
}

[[gnu::always_inline]] inline void BlendFadedQuad(Pixel* Target, Quad Source, Quad Alpha) {
  const Quad FadedRedBlue = RoundedProduct(RedBlue(Source), Alpha);
  const Quad FadedAlphaGreen = RoundedProduct(AlphaGreen(Source), Alpha);
  const Quad Transparency = TransparencyOf(DivideBy255(FadedAlphaGreen));
  const Quad Below = Load(Target);
  Store(Target, Join(DivideBy255(_mm_add_epi16(FadedRedBlue, _mm_mullo_epi16(RedBlue(Below), Transparency))),
                     DivideBy255(_mm_add_epi16(FadedAlphaGreen, _mm_mullo_epi16(AlphaGreen(Below), Transparency)))));
}

// An opaque source faded to one alpha leaves the same share of every pixel below, so that share is a constant.
[[gnu::always_inline]] inline void FadeOpaqueQuad(Pixel* Target, Quad Source, Quad Alpha, Quad Transparency) {
  const Quad Below = Load(Target);
  const Quad RedsBlues =
      _mm_add_epi16(RoundedProduct(RedBlue(Source), Alpha), _mm_mullo_epi16(RedBlue(Below), Transparency));
  const Quad AlphasGreens =
      _mm_add_epi16(RoundedProduct(AlphaGreen(Source), Alpha), _mm_mullo_epi16(AlphaGreen(Below), Transparency));
  Store(Target, Join(DivideBy255(RedsBlues), DivideBy255(AlphasGreens)));
}

// Most of a view is either empty or solid, and testing for that in ordinary registers is cheap even when emulated.
enum class Solidity { Empty, Mixed, Solid };

[[gnu::always_inline]] inline Solidity ClassifyQuad(const Pixel* Source) {
  constexpr uint64_t BothAlphas = uint64_t{Black} << 32 | Black;
  // Two separate words: read as one array, the pair is loaded into a vector register and spilled to the stack.
  uint64_t First = 0;
  uint64_t Second = 0;
  std::memcpy(&First, Source, sizeof(First));
  std::memcpy(&Second, Source + sizeof(First) / sizeof(Pixel), sizeof(Second));
  if ((First | Second) == 0) return Solidity::Empty;
  return (First & Second & BothAlphas) == BothAlphas ? Solidity::Solid : Solidity::Mixed;
}

size_t WholeQuads(std::span<Pixel> Row) { return Row.size() - Row.size() % QuadPixels; }

void BlendQuads(Pixel* Row, const Pixel* Source, size_t Count) {
  for (size_t X = 0; X < Count; X += QuadPixels) {
    const Solidity Kind = ClassifyQuad(Source + X);
    if (Kind == Solidity::Empty) continue;
    const Quad Pixels = Load(Source + X);
    if (Kind == Solidity::Solid) {
      Store(Row + X, Pixels);
    } else {
      BlendQuad(Row + X, Pixels, TransparencyOf(AlphaGreen(Pixels)));
    }
  }
}

void BlendFadedQuads(Pixel* Row, const Pixel* Source, size_t Count, uint8_t Alpha) {
  const Quad Factors = _mm_set1_epi16(Alpha);
  for (size_t X = 0; X < Count; X += QuadPixels) {
    if (ClassifyQuad(Source + X) != Solidity::Empty) BlendFadedQuad(Row + X, Load(Source + X), Factors);
  }
}

void FadeOpaqueQuads(Pixel* Row, const Pixel* Source, size_t Count, uint8_t Alpha) {
  const Quad Factors = _mm_set1_epi16(Alpha);
  const Quad Transparency = _mm_set1_epi16(static_cast<int16_t>(OpaqueAlpha - Alpha));
  for (size_t X = 0; X < Count; X += QuadPixels) FadeOpaqueQuad(Row + X, Load(Source + X), Factors, Transparency);
}

}  // namespace

void FillRow(std::span<Pixel> Row, Pixel Value) {
  const Quad Values = _mm_set1_epi32(static_cast<int>(Value));
  size_t X = 0;
#pragma GCC unroll 4
  for (; X < WholeQuads(Row); X += QuadPixels) Store(&Row[X], Values);
  for (; X < Row.size(); ++X) Row[X] = Value;
}

void BlendRow(std::span<Pixel> Row, Pixel Source) {
  if (AlphaOf(Source) == OpaqueAlpha) return FillRow(Row, Source);
  const Quad Sources = _mm_set1_epi32(static_cast<int>(Source));
  const Quad Transparency = TransparencyOf(AlphaGreen(Sources));
  size_t X = 0;
  for (; X < WholeQuads(Row); X += QuadPixels) BlendQuad(&Row[X], Sources, Transparency);
  for (; X < Row.size(); ++X) Row[X] = Over(Source, Row[X]);
}

void BlendRow(std::span<Pixel> Row, Pixel Source, const uint8_t* Coverage) {
  // Shapes are long runs of no coverage and of full coverage, with a few edge pixels between them.
  for (size_t X = 0; X < Row.size();) {
    const size_t Start = X;
    const uint8_t Amount = Coverage[X];
    while (++X < Row.size() && Coverage[X] == Amount) {
    }
    if (Amount == 0) continue;
    const Pixel Covered = ScalePixel(Source, Amount);
    if (X - Start == 1) {
      Row[Start] = Over(Covered, Row[Start]);
    } else {
      BlendRow(Row.subspan(Start, X - Start), Covered);
    }
  }
}

void BlendRow(std::span<Pixel> Row, const Pixel* Source, uint8_t Alpha) {
  if (Alpha == OpaqueAlpha) {
    BlendQuads(Row.data(), Source, WholeQuads(Row));
  } else {
    BlendFadedQuads(Row.data(), Source, WholeQuads(Row), Alpha);
  }
  for (size_t X = WholeQuads(Row); X < Row.size(); ++X) Row[X] = FadedOver(Source[X], Alpha, Row[X]);
}

void FadeOpaqueRow(std::span<Pixel> Row, const Pixel* Source, uint8_t Alpha) {
  FadeOpaqueQuads(Row.data(), Source, WholeQuads(Row), Alpha);
  for (size_t X = WholeQuads(Row); X < Row.size(); ++X) Row[X] = FadedOver(Source[X], Alpha, Row[X]);
}

void BlendRow(std::span<Pixel> Row, const Pixel* Source, uint8_t Alpha, const uint8_t* Coverage) {
  for (size_t X = 0; X < Row.size(); ++X) {
    if (Coverage[X] == 0 || Source[X] == 0) continue;
    Row[X] = FadedOver(Source[X], MultiplyCoverage(Alpha, Coverage[X]), Row[X]);
  }
}

}  // namespace Gfx
