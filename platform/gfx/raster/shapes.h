// The outlines of the shapes that a canvas draws. Strokes become outlines too, so that everything is a fill.
#pragma once

#include "platform/gfx/path.h"

namespace Gfx {

// With a radius of 0 these give plain rectangles.
Path RoundRectOutline(const Rect& Area, float Radius = 0);
Path RoundRectStroke(const Rect& Area, float Radius, float Width);

// Flat ends and round joins.
Path PolylineStroke(std::span<const Point> Points, float Width);
// The points are in pixels of the bitmap.
Path HairlineStroke(std::vector<Point> Points);

Point CenterOfPixelAt(Point Where);

}  // namespace Gfx
