/*
 * Draws through a Canvas into small bitmaps and checks the pixels, either against computed values
 * or by reaching the same picture in two ways and comparing the results. The helpers of ink.h run
 * a drawing function on a fresh bitmap and reduce the outcome to an ink area, a bounding box or a
 * distance between colours. Random content comes from generators with fixed seeds, so a failure
 * repeats from run to run. Channel values are compared in premultiplied form, as the bitmaps hold
 * them.
 */
#include "platform/gfx/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include "tests/unit/gfx/ink.h"

namespace {

using namespace Gfx;

constexpr int Side = 160;  // several of the rasteriser's bands
constexpr Color Red = 0xFFFF0000;

// Advances the caller's generator, so two calls in a row give different pictures while an equal
// seed gives equal ones.
Bitmap Noise(int Width, int Height, std::mt19937& Random) {
  Bitmap Picture;
  Picture.Allocate(Width, Height);
  // Runs of empty and of solid pixels reach the shortcuts.
  for (size_t I = 0; Pixel & Value : Picture.Pixels()) {
    const Color Any = Random();
    // The kind of pixel changes every nine: 0 to 8 take any alpha, 9 to 17 are empty, 18 to 26
    // opaque, 27 to 35 any alpha again. Rows 39 wide shift this pattern by three pixels from one
    // row to the next.
    Value = Premultiply(std::array{Any, Transparent, Any | Black, Any}[I++ / 9 % 4]);
  }
  return Picture;
}

TEST(Drawing, BlendingIsSourceOverAtEveryAlpha) {
  std::mt19937 Random(1);
  const Bitmap Source = Noise(39, 8, Random);
  for (int Alpha = 0; Alpha <= 255; Alpha += 15) {
    Bitmap Target = Noise(39, 8, Random);
    const std::vector<Pixel> Before(Target.Pixels().begin(), Target.Pixels().end());
    Canvas(Target).DrawBitmap(Source, {}, {.Alpha = static_cast<uint8_t>(Alpha)});
    for (size_t I = 0; I < Before.size(); ++I) {
      // The share of the old target that shows through. The source is premultiplied, so its
      // channels below are scaled by Alpha alone: source alpha 128 at Alpha 255 leaves 1 - 128 /
      // 255, about 0.498.
      const double Rest = 1 - AlphaOf(Source.Pixels()[I]) * Alpha / (255.0 * 255);
      for (const auto Channel : {AlphaOf, RedOf, GreenOf, BlueOf}) {
        ASSERT_NEAR(Channel(Target.Pixels()[I]),
                    Channel(Source.Pixels()[I]) * Alpha / 255.0 + Channel(Before[I]) * Rest, 1);
      }
    }
  }
}

// A faded opaque picture takes a loop of its own, which must round like the general one to the last bit.
TEST(Drawing, FadedOpaquePicturesBlendLikeAnyOther) {
  std::mt19937 Random(2);
  Bitmap Source = Noise(39, 8, Random);
  // Raising alpha to 255 keeps the pixels valid, since a premultiplied channel may not exceed its
  // alpha.
  for (Pixel& Value : Source.Pixels()) Value |= Black;
  // Runs from 1 to 253; 0 and 255 stay out because neither is a fade.
  for (int Alpha = 1; Alpha < 255; Alpha += 7) {
    const auto Faded = [&](bool KnownOpaque) {
      // Seeded anew in each call, so both targets start out identical and only the opaque flag
      // differs.
      std::mt19937 Same(3);
      Bitmap Target = Noise(39, 8, Same);
      Source.SetOpaque(KnownOpaque);
      Canvas(Target).DrawBitmap(Source, {}, {.Alpha = static_cast<uint8_t>(Alpha)});
      return Target;
    };
    ASSERT_TRUE(std::ranges::equal(Faded(true).Pixels(), Faded(false).Pixels())) << "alpha " << Alpha;
  }
}

TEST(Drawing, ShapesCoverTheirAreaAndNothingElse) {
  constexpr double Pi = std::numbers::pi;
  const Paint Stroke{.Style = PaintStyle::Stroke, .StrokeWidth = 2};
  // An L of 1200 pixels: an upright of 10 by 90 and a foot of 30 by 10.
  const Path Ell =
      Path().MoveTo({10, 10}).LineTo({20, 10}).LineTo({20, 90}).LineTo({50, 90}).LineTo({50, 100}).LineTo({10, 100});
  // Area is the sum of coverage in opaque pixels, Bounds the smallest box around every pixel that
  // has any ink.
  const struct {
    const char* Name;
    std::function<void(Canvas&)> Draw;
    double Area;
    IntRect Bounds;
  } Cases[] = {
      {"rectangle",
       [](Canvas& C) {
         C.DrawRect({2.5, 3, 12.25, 8}, {});
       },
       48.75,
       {2, 3, 13, 8}},
      {"hard rectangle",
       [](Canvas& C) {
         C.DrawRect({2.6, 3, 12.25, 8}, {.AntiAlias = false});
       },
       45,
       {3, 3, 12, 8}},
      {"frame",
       [&](Canvas& C) {
         // The stroke lies half on each side of the outline: 22 x 142 outside less 18 x 138 inside
         // is 640.
         C.DrawRect({10, 10, 30, 150}, Stroke);
       },
       640,
       {9, 9, 31, 151}},
      {"disc",
       [](Canvas& C) {
         // A radius beyond half the side is held to that half, here 50, which makes the square a
         // disc.
         C.DrawRoundRect({10, 10, 110, 110}, 999, {});
       },
       Pi * 2500,
       {10, 10, 110, 110}},
      {"ring",
       [&](Canvas& C) {
         C.DrawRoundRect({10, 10, 50, 50}, 20, Stroke);
       },
       Pi * 80,
       {9, 9, 51, 51}},
      {"level hairline",
       [](Canvas& C) {
         C.DrawLine({0, 0}, {30, 0}, {});
       },
       30,
       {0, 0, 30, 1}},
      {"caret",
       [](Canvas& C) {
         // Drawn upwards, yet it covers the same column as a downward line would: 16 pixels, with
         // row 20 left out.
         C.DrawLine({5, 20}, {5, 4}, {});
       },
       16,
       {5, 4, 6, 20}},
      {"slanted line",
       [&](Canvas& C) {
         // The length is 50, from 30 across and 40 down. Times the width of 2 that is 100, so the
         // ends add no caps.
         C.DrawLine({10, 10}, {40, 50}, Stroke);
       },
       100,
       {9, 9, 41, 51}},
      {"doubled-back polyline",
       [&](Canvas& C) {
         // The way back must not count twice: 100 x 2 once, plus half a disc of radius 1 for the
         // round join at the turn.
         C.DrawPolyline(std::array<Point, 3>{{{10, 10}, {110, 10}, {60, 10}}}, Stroke);
       },
       200 + Pi / 2,
       {10, 9, 111, 11}},
      {"concave clip",
       [&](Canvas& C) {
         // The clips intersect: 10 x 80 remains of the upright and 25 x 10 of the foot.
         C.ClipPath(Ell), C.ClipRect({0, 20, 45, 200}), C.Fill({});
       },
       1050,
       {10, 20, 45, 100}},
      {"scaled",
       [](Canvas& C) {
         C.Scale(2, 3), C.DrawRect({1, 1, 3, 3}, {});
       },
       24,
       {2, 3, 6, 9}},
      {"turned clockwise",
       [](Canvas& C) {
         C.Rotate(90, {50, 50}), C.DrawRect({50, 50, 80, 60}, {});
       },
       300,
       {40, 50, 50, 80}},
      {"turned clip",
       [](Canvas& C) {
         // The clip turns with the canvas. Half its diagonal is 14.14, so it reaches from 35.86 to
         // 64.14, rounded outwards in the bounds.
         C.Rotate(45, {50, 50}), C.ClipRect({40, 40, 60, 60}), C.Fill({});
       },
       400,
       {35, 35, 65, 65}},
      {"restored",
       [](Canvas& C) {
         // Restore has to bring back both scale and clip: a scale left over would give 16, the
         // empty clip 0.
         C.Save(), C.Scale(2, 2), C.ClipRect({}), C.Restore(), C.DrawRect({0, 0, 2, 2}, {});
       },
       4,
       {0, 0, 2, 2}},
      {"blurred",
       [](Canvas& C) {
         // Blurring spreads the ink by 3 pixels to each side but keeps its total at 30 x 30.
         C.DrawRect({20, 20, 50, 50}, {.Blur = {3}});
       },
       900,
       {17, 17, 53, 53}},
      {"far too large",
       [](Canvas& C) {
         C.DrawRoundRect({-1e30f, -1e30f, 1e30f, 4}, 1, {});
       },
       Side * 4,
       {0, 0, Side, 4}},
      {"not a number",
       [](Canvas& C) {
         C.Rotate(NAN), C.DrawRect({0, 0, 9, 9}, {}), C.DrawText(u"a", {}, {});
       },
       0,
       {}},
  };
  for (const auto& [Name, Draw, Area, Bounds] : Cases) {
    const Bitmap Picture = Drawn(Side, Side, Draw);
    // The tolerance is one percent of the area, so the case that expects 0 allows no ink at all.
    EXPECT_NEAR(InkArea(Picture), Area, Area / 100) << Name;
    EXPECT_EQ(InkBounds(Picture), Bounds) << Name;
  }
}

TEST(Drawing, OuterBlurGlowsOnlyOutside) {
  const Bitmap Picture = Drawn(40, 40, [](Canvas& C) {
    C.DrawRect({10, 10, 30, 30}, {.Blur = {6, BlurStyle::Outer}});
  });
  EXPECT_EQ(Picture.At(10, 20), Transparent);
  EXPECT_GT(AlphaOf(Picture.At(9, 20)), AlphaOf(Picture.At(6, 20)));
  EXPECT_GT(AlphaOf(Picture.At(6, 20)), 0);
  // The pixels next to the left and the bottom edge match, as the rectangle ends before row 30.
  EXPECT_EQ(Picture.At(9, 20), Picture.At(20, 30));
}

TEST(Drawing, GradientRunsFromCentreToRimAndStaysThere) {
  const auto Band = [](float Radius) {
    return Drawn(200, 1, [&](Canvas& C) {
      // The centre is the middle of pixel 0, so pixel 50 lies exactly halfway along a radius of
      // 100, and pixel 150 is past the rim.
      C.Fill({.Color = White, .Gradient = RadialGradient{{0.5, 0.5}, Radius, Red, Black}});
    });
  };
  const Bitmap Picture = Band(100);
  EXPECT_EQ(Picture.At(0, 0), Red);
  EXPECT_LE(Distance(Picture.At(50, 0), 0xFF800000), 1);
  EXPECT_EQ(Picture.At(150, 0), Black);
  // With no radius there is nothing to run along, and the paint's plain colour is used.
  EXPECT_EQ(Band(0).At(0, 0), White);
}

TEST(Drawing, BitmapsAreTurnedStretchedAndFiltered) {
  std::mt19937 Random(2);
  const Bitmap Source = Noise(20, 20, Random);
  const Bitmap Turned = Drawn(20, 20, [&](Canvas& C) { C.Rotate(90, {10, 10}), C.DrawBitmap(Source, {}); });
  // A quarter turn about the middle takes source (x, y) to (19 - y, x): index 45 is (5, 2) and
  // lands on (17, 5). Equality is exact, so no filtering may soften it.
  for (int I = 0; I < 400; ++I) ASSERT_EQ(Turned.At(19 - I / 20, I % 20), Source.At(I % 20, I / 20));

  Bitmap Strip;
  Strip.Allocate(3, 1);
  std::ranges::copy(std::array{Red, Black, White}, Strip.Row(0));
  const Bitmap Stretched = Drawn(12, 1, [&](Canvas& C) { C.DrawBitmapPart(Strip, {1, 0, 3, 1}, {1, 0, 11, 1}); });
  EXPECT_EQ(InkBounds(Stretched), (IntRect{1, 0, 11, 1}));
  EXPECT_EQ(Stretched.At(1, 0), Black) << "the pixel beside the part must not bleed in";
  // The middle of pixel 5 is (5.5 - 1) / 5 = 0.9 into the part, 0.4 of the way from the centre of
  // black to that of white: 0.4 x 255 is 102, or 0x66.
  EXPECT_LE(Distance(Stretched.At(5, 0), 0xFF666666), 1);
  EXPECT_EQ(Stretched.At(10, 0), White);

  Strip.Erase(0x80FF0000);
  // Four rows of five, for red, green, blue and alpha, with a constant last. Red 255 moves to
  // green, blue is a constant 255, and alpha 128 doubled is held at 255.
  const ColorMatrix RedToGreen{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 2, 0};
  EXPECT_EQ(Drawn(1, 1, [&](Canvas& C) { C.DrawBitmap(Strip, {}, {.Filter = &RedToGreen}); }).At(0, 0), 0xFF00FFFF);
}

// The toolkit repaints only dirty rectangles, and relies on this.
TEST(Drawing, PiecesUnderClipsEqualTheWhole) {
  const auto Scene = [](Canvas& C, unsigned Seed) {
    std::mt19937 Random(Seed);
    const auto Number = [&](float Limit) { return std::uniform_real_distribution<float>(0, Limit)(Random); };
    // From -20 to 160 on both axes, so that shapes also begin outside the picture.
    const auto Place = [&] { return Point{Number(Side + 20) - 20, Number(Side + 20) - 20}; };
    const Bitmap Source = Noise(37, 23, Random);
    for (int Step = 0; Step < 30; ++Step) {
      // Drops the step's transform and clip, which would otherwise pile up, while a clip set by
      // the caller stays in force.
      const ScopedSave Saved(C);
      if (Random() % 3 == 0) C.Rotate(Number(360), Place());
      if (Random() % 5 == 0) C.Scale(0.5f + Number(1), 0.5f + Number(1));
      if (Random() % 5 == 0) C.ClipPath(Path().AddContour({Place(), Place(), Place(), Place()}));
      const Point At = Place();
      const Rect Area = Rect::FromSize(At.X, At.Y, Number(90), Number(90));
      Paint Brush{.Color = static_cast<Color>(Random()), .StrokeWidth = std::floor(Number(4)), .TextSize = 24};
      if (Random() % 2) Brush.Style = PaintStyle::Stroke;
      if (Random() % 3 == 0) Brush.Blur = {Number(8), Random() % 2 ? BlurStyle::Outer : BlurStyle::Normal};
      if (Random() % 4 == 0) Brush.Gradient = {Place(), Number(80), Red, Transparent};
      const BitmapPaint Fade{.Alpha = static_cast<uint8_t>(Random() % 2 ? OpaqueAlpha : Random())};
      switch (Step % 6) {
        case 0: C.DrawRoundRect(Area, Number(12), Brush); break;
        case 1: C.DrawRect(ToRect(Round(Area)), Brush); break;
        case 2: C.DrawPolyline(std::array{At, Place(), Place()}, Brush); break;
        case 3: C.DrawText(u"Setup", At, Brush); break;
        case 4: C.DrawBitmap(Source, At, Fade); break;
        case 5: C.DrawBitmapStretched(Source, Area, Fade); break;
      }
    }
  };
  for (unsigned Seed = 0; Seed < 25; ++Seed) {
    const Bitmap Whole = Drawn(Side, Side, [&](Canvas& C) { Scene(C, Seed); });
    // The cuts move with the seed, X from 11 to 131 and Y from 150 to 78, but stay on whole
    // pixels: a cut through a pixel would blend it in two pieces.
    const float X = 11 + Seed * 5;
    const float Y = 150 - Seed * 3;
    const Bitmap Pieces = Drawn(Side, Side, [&](Canvas& C) {
      for (const Rect Piece : {Rect{0, 0, X, Side}, Rect{X, 0, Side, Y}, Rect{X, Y, Side, Side}}) {
        const ScopedSave Saved(C);
        C.ClipRect(Piece);
        Scene(C, Seed);
      }
    });
    ASSERT_TRUE(std::ranges::equal(Whole.Pixels(), Pieces.Pixels())) << "seed " << Seed;
  }
}

TEST(Drawing, BitmapRefusesBadSizesAndShortCopies) {
  Bitmap Picture;
  EXPECT_FALSE(Picture.Allocate(0, 5));
  EXPECT_FALSE(Picture.Allocate(5, Bitmap::MaxSide + 1));
  // Drawing on a bitmap without pixels has to do nothing.
  Canvas(Picture).DrawRoundRect({0, 0, 9, 9}, 2, {.Blur = {3}});
  EXPECT_EQ(InkArea(Drawn(4, 4, [&](Canvas& C) { C.DrawBitmapStretched(Picture, {0, 0, 4, 4}); })), 0);

  ASSERT_TRUE(Picture.Allocate(2, 1));
  // The first value has colour but no alpha, which premultiplied pixels cannot have; the copy
  // turns it into Transparent.
  const std::array<Pixel, 2> Pixels{0x00FFFFFF, Red};
  // One byte short of two pixels. The refusal must come before anything is written, as the next
  // check shows.
  EXPECT_FALSE(Picture.CopyPixelsFrom(ElementBytes(Pixels).first(7)));
  EXPECT_EQ(Picture.At(1, 0), Transparent);
  EXPECT_TRUE(Picture.CopyPixelsFrom(ElementBytes(Pixels)));
  EXPECT_TRUE(std::ranges::equal(Picture.Pixels(), std::array{Transparent, Red}));
}

TEST(Geometry, EmptyRectanglesTakeNoPart) {
  const Rect Area{0, 0, 10, 10};
  // No width, but a height that reaches beyond Area: a plain minimum and maximum would stretch the
  // union down to 20.
  const Rect Empty{5, 5, 5, 20};
  EXPECT_FALSE(Area.Overlaps(Empty) || Area.Contains(Empty) || Area.Overlaps({10, 0, 20, 10}));
  EXPECT_EQ(Empty.Union(Area), Area);
  EXPECT_EQ(RoundOut(Matrix::Rotation(45, {5, 5}).MapBounds(Area)), (IntRect{-3, -3, 13, 13}));
}

}  // namespace
