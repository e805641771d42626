#include "platform/gfx/canvas.h"

#include "platform/gfx/raster/blitter.h"
#include "platform/gfx/raster/freetype.h"
#include "platform/gfx/raster/glyph_cache.h"
#include "platform/gfx/raster/shaders.h"
#include "platform/gfx/raster/shapes.h"

namespace Gfx {
namespace {

template <typename Function>
void ForEachRun(const IntRect& Area, Function Draw) {
  for (int Y = Area.Top; Y < Area.Bottom; ++Y) Draw(Run{Area.Left, Y, static_cast<size_t>(Area.Width())});
}

// The matrix that puts one rectangle onto another.
Matrix Fitting(const Rect& From, const Rect& To) {
  return Matrix::Translation(To.Left, To.Top) *
         Matrix::Scaling(To.Width() / From.Width(), To.Height() / From.Height()) *
         Matrix::Translation(-From.Left, -From.Top);
}

int AlignmentShift(std::u16string_view Text, const Paint& Brush) {
  if (Brush.Align == TextAlign::Left) return 0;
  const int Width = MeasureText(Text, Brush);
  return Brush.Align == TextAlign::Center ? -Width / 2 : -Width;
}

}  // namespace

void Canvas::Attach(Bitmap& Target) {
  mTarget = &Target;
  mState = {.Transform = {}, .Clip = Target.Bounds(), .ClipMask = nullptr};
  mSaved.clear();
}

void Canvas::Save() { mSaved.push_back(mState); }

void Canvas::Restore() {
  if (mSaved.empty()) return;
  mState = std::move(mSaved.back());
  mSaved.pop_back();
}

void Canvas::Translate(float X, float Y) { mState.Transform = mState.Transform * Matrix::Translation(X, Y); }

void Canvas::Scale(float X, float Y) { mState.Transform = mState.Transform * Matrix::Scaling(X, Y); }

void Canvas::Rotate(float Degrees, Point Pivot) {
  mState.Transform = mState.Transform * Matrix::Rotation(Degrees, Pivot);
}

void Canvas::ClipRect(const Rect& Area) {
  if (!mState.Transform.IsAxisAligned() || Area.IsEmpty()) return ClipPath(RoundRectOutline(Area));
  mState.Clip = mState.Clip.Intersection(Round(mState.Transform.MapBounds(Area)));
}

void Canvas::ClipPath(const Path& Outline) {
  Mask Coverage = Rasterize(Outline.Transformed(mState.Transform), mState.Clip);
  if (mState.ClipMask) Coverage.Intersect(*mState.ClipMask);
  mState.Clip = Coverage.Bounds();
  mState.ClipMask = std::make_shared<const Mask>(std::move(Coverage));
}

bool Canvas::IsClippedOut(const Rect& Area) const {
  return Area.IsEmpty() || !RoundOut(mState.Transform.MapBounds(Area)).Overlaps(mState.Clip);
}

void Canvas::Fill(const Paint& Brush) { FillDeviceArea(mState.Clip, nullptr, Brush); }

void Canvas::DrawRect(const Rect& Area, const Paint& Brush) { DrawRoundRect(Area, 0, Brush); }

void Canvas::DrawRoundRect(const Rect& Area, float Radius, const Paint& Brush) {
  if (Brush.Style == PaintStyle::Stroke) {
    if (Brush.StrokeWidth > 0) return FillPath(RoundRectStroke(Area, Radius, Brush.StrokeWidth), Brush);
    const Point TopLeft = CenterOfPixelAt({Area.Left, Area.Top});
    const Point BottomRight = CenterOfPixelAt({Area.Right, Area.Bottom});
    const float OnePixel = 1 / mState.Transform.Magnification();
    return FillPath(RoundRectStroke({TopLeft.X, TopLeft.Y, BottomRight.X, BottomRight.Y}, Radius, OnePixel), Brush);
  }
  if (Area.IsEmpty()) return;
  const Rect Device = mState.Transform.MapBounds(Area);
  const bool IsPlain = Radius <= 0 && Brush.Blur.Radius <= 0 && mState.Transform.IsAxisAligned();
  const bool HasHardEdges = !Brush.AntiAlias || ToRect(Round(Device)) == Device;
  if (IsPlain && HasHardEdges) return FillDeviceArea(Round(Device), nullptr, Brush);
  FillPath(RoundRectOutline(Area, Radius), Brush);
}

void Canvas::FillPath(const Path& Outline, const Paint& Brush) {
  FillDevicePath(Outline.Transformed(mState.Transform), Brush);
}

void Canvas::DrawLine(Point From, Point To, const Paint& Brush) { DrawPolyline(std::array{From, To}, Brush); }

void Canvas::DrawPolyline(std::span<const Point> Points, const Paint& Brush) {
  if (Brush.StrokeWidth > 0) return FillPath(PolylineStroke(Points, Brush.StrokeWidth), Brush);
  std::vector<Point> Device;
  for (const Point Corner : Points) Device.push_back(mState.Transform.Map(Corner));
  FillDevicePath(HairlineStroke(std::move(Device)), Brush);
}

void Canvas::DrawBitmap(const Bitmap& Source, Point At, const BitmapPaint& Brush) {
  PlaceBitmap(Source, Source.Bounds(), mState.Transform * Matrix::Translation(At.X, At.Y), Brush);
}

void Canvas::DrawBitmapStretched(const Bitmap& Source, const Rect& Destination, const BitmapPaint& Brush) {
  DrawBitmapPart(Source, Source.Bounds(), Destination, Brush);
}

void Canvas::DrawBitmapPart(const Bitmap& Source, const IntRect& Part, const Rect& Destination,
                            const BitmapPaint& Brush) {
  if (Part.IsEmpty() || Destination.IsEmpty()) return;
  const Matrix Placement = mState.Transform * Fitting(ToRect(Part), Destination);
  PlaceBitmap(Source, Part.Intersection(Source.Bounds()), Placement, Brush);
}

void Canvas::DrawCharacter(char32_t Character, Point Origin, const Paint& Brush) {
  const Matrix Placement = mState.Transform * Matrix::Translation(Origin.X, Origin.Y);
  const int Reach = BlurReach(Brush.Blur, Placement);
  GlyphCache& Cache = GlyphCache::Instance();
  if (Placement.IsTranslation()) {
    const Mask& Coverage = Cache.Find(Character, Brush, Reach).Coverage;
    FillDeviceArea(Coverage.Bounds().Offset(Round(Placement.OffsetX), Round(Placement.OffsetY)), &Coverage, Brush);
  } else if (FontFace* const Face = Cache.FaceOf(Brush)) {
    Mask Coverage = Face->RenderPlaced(Character, ToFontSize(Brush.TextSize), Placement, mState.Clip.Outset(Reach));
    if (Reach > 0) Coverage = Coverage.Blurred(Reach, Brush.Blur.Style);
    FillDeviceArea(Coverage.Bounds(), &Coverage, Brush);
  }
}

void Canvas::DrawText(std::u16string_view Text, Point Origin, const Paint& Brush) {
  const int Shift = AlignmentShift(Text, Brush);
  for (TextPen Pen; !Text.empty();) {
    const char32_t Character = TakeCharacter(Text);
    const int Start = Shift + Pen.Place(MeasureGlyph(Character, Brush));
    DrawCharacter(Character, {Origin.X + static_cast<float>(Start), Origin.Y}, Brush);
  }
}

Blitter Canvas::MakeBlitter() const { return {*mTarget, mState.ClipMask.get()}; }

void Canvas::FillDevicePath(const Path& Outline, const Paint& Brush) {
  // A blur carries what lies just outside the clip into it.
  const int Reach = BlurReach(Brush.Blur, mState.Transform);
  Mask Coverage = Rasterize(Outline, mState.Clip.Outset(Reach));
  if (!Brush.AntiAlias) Coverage.Threshold();
  if (Reach > 0) Coverage = Coverage.Blurred(Reach, Brush.Blur.Style);
  FillDeviceArea(Coverage.Bounds(), &Coverage, Brush);
}

void Canvas::FillDeviceArea(const IntRect& Area, const Mask* Coverage, const Paint& Brush) {
  const IntRect Visible = Area.Intersection(mState.Clip);
  if (Visible.IsEmpty()) return;
  const auto CoverageOf = [&](const Run& Where) -> const uint8_t* {
    if (!Coverage) return nullptr;
    return Coverage->At(Coverage->Bounds().Left + Where.X - Area.Left, Coverage->Bounds().Top + Where.Y - Area.Top);
  };
  Blitter Output = MakeBlitter();
  if (!Brush.Gradient || !(Brush.Gradient->Radius > 0)) {
    const Pixel Source = Premultiply(Brush.Color);
    if (Source != 0) ForEachRun(Visible, [&](const Run& Where) { Output.Blend(Where, Source, CoverageOf(Where)); });
  } else if (const std::optional<Matrix> ToShape = mState.Transform.Inverse()) {
    const GradientShader Shader(*Brush.Gradient, *ToShape);
    std::vector<Pixel> Row(Visible.Width());
    ForEachRun(Visible, [&](const Run& Where) {
      Shader.Shade(Where.X, Where.Y, Row);
      Output.Blend(Where, Row.data(), OpaqueAlpha, CoverageOf(Where));
    });
  }
}

void Canvas::PlaceBitmap(const Bitmap& Source, const IntRect& Part, const Matrix& Placement, const BitmapPaint& Brush) {
  if (!Placement.IsTranslation() || Brush.Filter) return ResampleBitmap(Source, Part, Placement, Brush);
  const int OffsetX = Round(Placement.OffsetX);
  const int OffsetY = Round(Placement.OffsetY);
  const IntRect Visible = Part.Offset(OffsetX, OffsetY).Intersection(mState.Clip);
  if (Visible.IsEmpty() || Brush.Alpha == 0) return;
  Blitter Output = MakeBlitter();
  ForEachRun(Visible, [&](const Run& Where) {
    const Pixel* const Row = Source.Row(Where.Y - OffsetY) + (Where.X - OffsetX);
    Source.IsOpaque() ? Output.BlendOpaque(Where, Row, Brush.Alpha) : Output.Blend(Where, Row, Brush.Alpha, nullptr);
  });
}

void Canvas::ResampleBitmap(const Bitmap& Source, const IntRect& Part, const Matrix& Placement,
                            const BitmapPaint& Brush) {
  const std::optional<Matrix> ToSource = Placement.Inverse();
  if (!ToSource || Part.IsEmpty() || Brush.Alpha == 0) return;
  // Slanting edges are anti-aliased. Upright ones snap to pixels, so that neighbouring pictures leave no seam.
  std::optional<Mask> Edges;
  if (!Placement.IsAxisAligned()) Edges = Rasterize(RoundRectOutline(ToRect(Part)).Transformed(Placement), mState.Clip);
  const IntRect Visible = Edges ? Edges->Bounds() : Round(Placement.MapBounds(ToRect(Part))).Intersection(mState.Clip);
  if (Visible.IsEmpty()) return;

  const BitmapSampler Sampler(Source, Part, *ToSource);
  std::optional<ColorFilter> Filter;
  if (Brush.Filter) Filter.emplace(*Brush.Filter);
  Blitter Output = MakeBlitter();
  std::vector<Pixel> Row(Visible.Width());
  ForEachRun(Visible, [&](const Run& Where) {
    Sampler.Shade(Where.X, Where.Y, Row);
    if (Filter) Filter->Apply(Row);
    Output.Blend(Where, Row.data(), Brush.Alpha, Edges ? Edges->At(Where.X, Where.Y) : nullptr);
  });
}

}  // namespace Gfx
