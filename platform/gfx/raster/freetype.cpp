/*
 * Turns paths and font glyphs into coverage masks with FreeType. Both end in ScanConvert, which
 * wants an outline in 1/64 pixel with y downwards, so each caller converts its points first. Glyph
 * outlines live in the face's single slot: LoadOutline fills it, and the render functions change
 * it in place before the next load replaces it. Errors come back as null or as empty masks and
 * glyphs.
 */
#include "platform/gfx/raster/freetype.h"

#include <freetype/freetype.h>
#include <freetype/ftmodapi.h>
#include <freetype/ftoutln.h>

#include <climits>
#include <cstdlib>

#include "platform/runtime/library_guard.h"

// Naming the modules, where FT_Init_FreeType would take them all, keeps the other font formats out of the image.
extern "C" const FT_Module_Class tt_driver_class, sfnt_module_class, ft_smooth_renderer_class, autofit_module_class;

namespace Gfx {
namespace {

constexpr int Subpixels = 64;
constexpr int MaxTextPixels = 512;
// A corrupt outline can claim any extent; a sound glyph stays within this many ems of its origin.
constexpr int MaxGlyphEms = 3;
// Interrupts are off while FreeType runs, so it gets a tall shape a band at a time.
constexpr int BandHeight = 64;

constinit FT_MemoryRec_ gMemory{
    .user = nullptr,
    .alloc = [](FT_Memory, long Size) { return std::malloc(Size); },
    .free = [](FT_Memory, void* Block) { std::free(Block); },
    .realloc = [](FT_Memory, long, long Size, void* Block) { return std::realloc(Block, Size); },
};

// Made on first use and kept. Null when memory has run out, which FreeType's functions report as an error.
FT_Library Library() {
  // If creation fails this stays null, so the next call tries again.
  static constinit FT_Library Instance = nullptr;
  if (Instance) return Instance;
  const LibraryGuard Guard;
  if (FT_New_Library(&gMemory, &Instance) != FT_Err_Ok) return nullptr;
  for (const auto* Module : {&tt_driver_class, &sfnt_module_class, &ft_smooth_renderer_class, &autofit_module_class}) {
    FT_Add_Module(Instance, Module);
  }
  return Instance;
}

FT_Vector ToSubpixels(Point Where) {
  // Pixel positions stay within 16 bits, at most 32767 * 64 = 2097088 subpixels. Round has already
  // made NaN a large negative number, which ends at -Limit.
  constexpr int Limit = SHRT_MAX * Subpixels;
  return {std::clamp(Round(Where.X * Subpixels), -Limit, Limit), std::clamp(Round(Where.Y * Subpixels), -Limit, Limit)};
}

std::span<FT_Vector> PointsOf(FT_Outline& Outline) { return {Outline.points, static_cast<size_t>(Outline.n_points)}; }

IntRect PixelBounds(std::span<const FT_Vector> Points) {
  // The shift rounds down for negative positions too: -1 lies in pixel -1, where a division would
  // give 0.
  const auto PixelAt = [](FT_Pos Position) { return Position >> 6; };
  IntRect Bounds;
  // Control points count as well, and a curve never leaves the hull of its points, so the box may
  // be too large but not too small.
  for (const auto [X, Y] : Points) Bounds = Bounds.Union(IntRect::FromSize(PixelAt(X), PixelAt(Y), 1, 1));
  return Bounds;
}

void MoveBy(FT_Outline& Outline, FT_Pos Columns, FT_Pos Rows) {
  for (FT_Vector& Corner : PointsOf(Outline)) Corner = {Corner.x + Columns * Subpixels, Corner.y + Rows * Subpixels};
}

// The outline's y grows downwards. Its points are moved in the process.
Mask ScanConvert(FT_Outline& Outline, const IntRect& Limit) {
  Mask Coverage(PixelBounds(PointsOf(Outline)).Intersection(Limit));
  const IntRect& Bounds = Coverage.Bounds();
  const FT_Library Instance = Library();
  // The outline now starts at the mask's corner, since FreeType draws from (0, 0) of the bitmap it
  // is given.
  MoveBy(Outline, -Bounds.Left, -Bounds.Top);
  for (int Top = Bounds.Top; Top < Bounds.Bottom; Top += BandHeight) {
    FT_Bitmap Band{};
    // The last band may be shorter: 100 rows are drawn as 64 and 36.
    Band.rows = std::min(BandHeight, Bounds.Bottom - Top);
    Band.width = Bounds.Width();
    Band.pitch = -Bounds.Width();  // FreeType's row 0 comes first
    Band.buffer = Coverage.At(Bounds.Left, Top);
    Band.pixel_mode = FT_PIXEL_MODE_GRAY;
    // Made anew for each band, so it is released between bands.
    const LibraryGuard Guard;
    if (FT_Outline_Get_Bitmap(Instance, &Outline, &Band) != FT_Err_Ok) return {};
    // Brings the next band's rows to row 0, where its bitmap begins.
    MoveBy(Outline, 0, -BandHeight);
  }
  return Coverage;
}

}  // namespace

Mask Rasterize(const Path& Outline, const IntRect& Limit) {
  std::vector<FT_Vector> Points;
  std::vector<short> ContourEnds;
  for (const Path::Contour& Corners : Outline.Contours()) {
    for (const Point Corner : Corners) Points.push_back(ToSubpixels(Corner));
    // Checked before the casts to short below, which would wrap. There are no more contours than
    // points, so their count fits too.
    if (Points.size() > FT_OUTLINE_POINTS_MAX) return {};
    // FreeType wants the index of each contour's last point: contours of 4 and 3 points give 3 and
    // 6. This relies on Path never storing an empty contour.
    ContourEnds.push_back(static_cast<short>(Points.size() - 1));
  }
  std::vector<char> Tags(Points.size(), FT_CURVE_TAG_ON);
  // The outline only borrows the three vectors, which must outlive the conversion. Without the
  // even-odd flag FreeType fills by the non-zero rule.
  FT_Outline Polygons{.n_contours = static_cast<short>(ContourEnds.size()),
                      .n_points = static_cast<short>(Points.size()),
                      .points = Points.data(),
                      .tags = Tags.data(),
                      .contours = ContourEnds.data(),
                      .flags = FT_OUTLINE_NONE};
  return ScanConvert(Polygons, Limit);
}

// 12 pixels become 768; anything below 1 pixel counts as 1, and anything above 512 as 512.
int ToFontSize(float Pixels) { return std::clamp(Round(Pixels * Subpixels), Subpixels, MaxTextPixels * Subpixels); }

std::unique_ptr<FontFace> FontFace::Open(ByteSpan File) {
  const FT_Library Instance = Library();
  FT_Face Opened = nullptr;
  {
    const LibraryGuard Guard;
    if (FT_New_Memory_Face(Instance, File.data(), static_cast<FT_Long>(File.size()), 0, &Opened)) return nullptr;
  }
  // The face is owned from here on, so the refusals below release it through the destructor.
  std::unique_ptr<FontFace> Face(new FontFace(Opened));
  // GlyphFor needs the character map, and Metrics divides by the units per em.
  if (!FT_IS_SCALABLE(Opened) || !Opened->charmap || Opened->units_per_EM == 0) return nullptr;
  return Face;
}

FontFace::~FontFace() {
  const LibraryGuard Guard;
  FT_Done_Face(mFace);
}

uint16_t FontFace::GlyphFor(char32_t Character) const {
  const LibraryGuard Guard;
  return static_cast<uint16_t>(FT_Get_Char_Index(mFace, Character));
}

FontMetrics FontFace::Metrics(int Size) const {
  // Pixels per font unit. With 1000 units to the em, size 768 gives 0.012, so an ascender of 800
  // becomes an ascent of -9.6: upwards is negative here.
  const float Scale = static_cast<float>(Size) / Subpixels / mFace->units_per_EM;
  const int Gap = std::max(mFace->height - mFace->ascender + mFace->descender, 0);
  return {.Ascent = -Scale * mFace->ascender,
          .Descent = -Scale * mFace->descender,
          .Leading = Scale * static_cast<float>(Gap)};
}

bool FontFace::LoadOutline(char32_t Character, int Size, int32_t Flags) {
  const LibraryGuard Guard;
  // At resolution 0 FreeType assumes 72 dpi, so a point is a pixel. A failed change leaves 0,
  // which matches no real size and makes the next call set it again.
  if (Size != mSize) mSize = FT_Set_Char_Size(mFace, 0, Size, 0, 0) == FT_Err_Ok ? Size : 0;
  return mSize != 0 && FT_Load_Char(mFace, Character, Flags | static_cast<int32_t>(FT_LOAD_NO_BITMAP)) == FT_Err_Ok &&
         mFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

Glyph FontFace::RenderUpright(char32_t Character, int Size) {
  if (!LoadOutline(Character, Size, FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LIGHT)) return {};
  FT_GlyphSlotRec& Slot = *mFace->glyph;
  // Font outlines have y upwards, and ScanConvert expects it downwards.
  for (FT_Vector& Corner : PointsOf(Slot.outline)) Corner.y = -Corner.y;
  const int Extent = MaxGlyphEms * Size / Subpixels;
  // The advance is rounded to whole pixels: 416 subpixels, or 6.5 pixels, give 7. A negative one
  // becomes 0.
  const auto Advance = std::clamp<FT_Pos>((Slot.advance.x + Subpixels / 2) / Subpixels, 0, Extent);
  return {.Metrics = {.Advance = static_cast<int32_t>(Advance * FixedOne),
                      .LeftDelta = static_cast<int16_t>(Slot.lsb_delta),
                      .RightDelta = static_cast<int16_t>(Slot.rsb_delta)},
          .Coverage = ScanConvert(Slot.outline, IntRect{}.Outset(Extent))};
}

Mask FontFace::RenderPlaced(char32_t Character, int Size, const Matrix& Placement, const IntRect& Limit) {
  if (!LoadOutline(Character, Size, FT_LOAD_NO_HINTING)) return {};
  // Takes the slot's subpixels with y upwards to pixels with y downwards before the placement
  // applies.
  const Matrix ToPixels = Placement * Matrix::Scaling(1.0f / Subpixels, -1.0f / Subpixels);
  FT_Outline& Outline = mFace->glyph->outline;
  for (FT_Vector& Corner : PointsOf(Outline)) {
    Corner = ToSubpixels(ToPixels.Map({static_cast<float>(Corner.x), static_cast<float>(Corner.y)}));
    // FreeType halves sums of points towards 0, so odd ones would make the curves depend on where the limit lies.
    Corner = {Corner.x & ~1, Corner.y & ~1};
  }
  return ScanConvert(Outline, Limit);
}

}  // namespace Gfx
