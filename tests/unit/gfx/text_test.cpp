#include "platform/gfx/text.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/protocols/font_files.h"
#include "platform/uefi/formats/firmware_volume.h"
#include "tests/unit/gfx/ink.h"

namespace {

using namespace Gfx;

Bitmap Written(std::u16string_view Words, const Paint& Brush, float X = 10) {
  return Drawn(300, 60, [&](Canvas& C) { C.DrawText(Words, {X, 40}, Brush); });
}

TEST(Text, FontsHoldWhatSetupShows) {
  for (const EFI_GUID& File : {TextFontGuid, HeadingFontGuid}) {
    const Paint Brush{.Typeface = Typeface::FromMemory(ReadRawSectionFromVolumes(File)), .TextSize = 20};
    ASSERT_NE(Brush.Typeface, nullptr);
    for (const char32_t Character : std::u32string_view(U"Aßœ°↑↓Жё简體日한")) {
      EXPECT_NE(Brush.Typeface->GlyphFor(Character), 0) << static_cast<int>(Character);
    }
    EXPECT_EQ(MeasureGlyph('1', Brush).Advance, MeasureGlyph('8', Brush).Advance);
    EXPECT_EQ(MeasureText(u"\r\n", Brush), 0);
  }
}

TEST(Text, SitsOnTheBaselineWithinItsMeasure) {
  const Paint Brush{.TextSize = 24};
  const IntRect Ink = InkBounds(Written(u"HELLE", Brush));
  const int Width = MeasureText(u"HELLE", Brush);
  EXPECT_EQ(Ink.Bottom, 40);
  EXPECT_NEAR(Ink.Height(), 17.5, 1);
  EXPECT_NEAR(Ink.Left, 12, 1);
  EXPECT_NEAR(Ink.Right, 10 + Width - 1, 1);
  EXPECT_EQ(InkBounds(Written(u"HELLE", {.TextSize = 24, .Align = TextAlign::Right}, 10 + Width)), Ink);

  const FontMetrics Font = MeasureFont(Brush);
  const Rect Line{0, 40 + Font.Ascent, 300, 40 + Font.Descent};
  EXPECT_TRUE(RoundOut(Line).Contains(InkBounds(Written(u"Égy", Brush))));

  const Bitmap Turned = Drawn(60, 300, [&](Canvas& C) {
    C.Rotate(90, {20, 10}), C.DrawText(u"HELLE", {20, 10}, Brush);
  });
  EXPECT_EQ(InkBounds(Turned).Left, 20);
  EXPECT_NEAR(InkBounds(Turned).Height(), Ink.Width(), 1);
}

TEST(Text, CachedGlyphsAreNotMixedUp) {
  // A typeface may well get the address of one that has gone.
  const auto InkOf = [](const EFI_GUID& File) {
    return InkArea(Written(u"a", {.Typeface = Typeface::FromMemory(ReadRawSectionFromVolumes(File)), .TextSize = 30}));
  };
  EXPECT_LT(InkOf(FigureFontGuid) * 1.3, InkOf(HeadingFontGuid));

  const IntRect Plain = InkBounds(Written(u"a", {}));
  EXPECT_GT(InkBounds(Written(u"a", {.Blur = {3}})).Width(), Plain.Width());
  for (float Size = 400; Size < 500; ++Size) MeasureText(u"WM", {.TextSize = Size});  // overflows the cache
  EXPECT_EQ(InkBounds(Written(u"a", {})), Plain);
}

TEST(Text, CorruptFontsAreRefusedOrHarmless) {
  const ByteSpan Sound = BuiltInFontFile();
  EXPECT_EQ(Typeface::FromMemory({}), nullptr);
  EXPECT_EQ(Typeface::FromMemory(PoolBuffer::Copy(Sound.first(100))), nullptr);

  std::mt19937 Random(3);
  for (int Round = 0; Round < 100; ++Round) {
    PoolBuffer File = PoolBuffer::Copy(Sound);
    for (int Count = 0; Count < 200; ++Count) File.Span()[Random() % File.size()] = Random();
    const Paint Brush{.Typeface = Typeface::FromMemory(std::move(File)), .TextSize = 16};
    EXPECT_GE(MeasureText(u"Setup", Brush), 0);
    Written(u"The quick brown fox", Brush);
  }
}

TEST(Characters, SurrogatePairsAreJoinedAndLoneHalvesKept) {
  std::u16string_view Units =
      u"\U0001F600\xD800"
      u"a\xD800";
  std::u32string Characters;
  while (!Units.empty()) Characters += TakeCharacter(Units);
  EXPECT_EQ(Characters, (std::u32string{0x1F600, 0xD800, 'a', 0xD800}));
}

}  // namespace
