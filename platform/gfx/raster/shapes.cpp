#include "platform/gfx/raster/shapes.h"

#include <cmath>

namespace Gfx {
namespace {

// Enough corners to keep the polygon within a twentieth of a pixel of the arc.
int StepsPerQuarter(float Radius) { return std::clamp(Round(2 * std::sqrt(Radius)), 2, 64); }

// Clockwise, as are all outlines here but holes: overlapping contours must add up, not cancel.
Path::Contour RoundRectContour(const Rect& Area, float Radius) {
  if (Area.IsEmpty()) return {};
  Radius = std::min({Radius, Area.Width() / 2, Area.Height() / 2});
  const Rect Inner = Area.Outset(-std::max(Radius, 0.0f));
  const Path::Contour Centers{
      {Inner.Left, Inner.Top}, {Inner.Right, Inner.Top}, {Inner.Right, Inner.Bottom}, {Inner.Left, Inner.Bottom}};
  if (!(Radius > 0)) return Centers;

  const int Steps = StepsPerQuarter(Radius);
  const Matrix Step = Matrix::Rotation(90.0f / static_cast<float>(Steps));
  Path::Contour Corners;
  Point FirstArm{-Radius, 0};
  for (const Point Center : Centers) {
    Point Arm = FirstArm;
    for (int Index = 0; Index <= Steps; ++Index, Arm = Step.Map(Arm)) {
      Corners.push_back({Center.X + Arm.X, Center.Y + Arm.Y});
    }
    FirstArm = {-FirstArm.Y, FirstArm.X};
  }
  return Corners;
}

Path::Contour SegmentContour(Point From, Point To, float Width) {
  const Point Along{To.X - From.X, To.Y - From.Y};
  const float Length = std::sqrt(Along.X * Along.X + Along.Y * Along.Y);
  if (Length == 0) return {};
  const Point Side{Along.Y / Length * Width / 2, -Along.X / Length * Width / 2};
  return {{From.X + Side.X, From.Y + Side.Y},
          {To.X + Side.X, To.Y + Side.Y},
          {To.X - Side.X, To.Y - Side.Y},
          {From.X - Side.X, From.Y - Side.Y}};
}

}  // namespace

Path RoundRectOutline(const Rect& Area, float Radius) { return Path().AddContour(RoundRectContour(Area, Radius)); }

Path RoundRectStroke(const Rect& Area, float Radius, float Width) {
  const float Half = Width / 2;
  Path::Contour Hole = RoundRectContour(Area.Outset(-Half), Radius - Half);
  std::ranges::reverse(Hole);
  return RoundRectOutline(Area.Outset(Half), Radius > 0 ? Radius + Half : 0).AddContour(std::move(Hole));
}

Path PolylineStroke(std::span<const Point> Points, float Width) {
  Path Outline;
  for (size_t Index = 1; Index < Points.size(); ++Index) {
    const Point From = Points[Index - 1];
    if (Index > 1) Outline.AddContour(RoundRectContour(Rect{From.X, From.Y, From.X, From.Y}.Outset(Width / 2), Width));
    Outline.AddContour(SegmentContour(From, Points[Index], Width));
  }
  return Outline;
}

Path HairlineStroke(std::vector<Point> Points) {
  // A single level or upright line keeps its ends, so that it covers exactly its length.
  const bool Level = Points.size() == 2 && Points[0].Y == Points[1].Y;
  const bool Upright = Points.size() == 2 && Points[0].X == Points[1].X;
  for (Point& Corner : Points) {
    const Point Center = CenterOfPixelAt(Corner);
    Corner = {Level ? Corner.X : Center.X, Upright ? Corner.Y : Center.Y};
  }
  return PolylineStroke(Points, 1);
}

Point CenterOfPixelAt(Point Where) {
  const Rect Cell = ToRect(RoundOut({Where.X, Where.Y, Where.X, Where.Y}));
  return {Cell.Left + 0.5f, Cell.Top + 0.5f};
}

}  // namespace Gfx
