// An outline made of straight lines. Filling and clipping close every contour and use the non-zero winding rule.
#pragma once

#include <span>
#include <vector>

#include "platform/gfx/geometry.h"

namespace Gfx {

class Path {
 public:
  using Contour = std::vector<Point>;

  Path& MoveTo(Point Start);
  Path& LineTo(Point End);
  // Ends the contour; a line that follows starts where that contour started.
  Path& Close();
  Path& AddContour(Contour Corners);

  std::span<const Contour> Contours() const { return mContours; }
  Path Transformed(const Matrix& Transform) const;

 private:
  std::vector<Contour> mContours;
  bool mClosed = false;
};

}  // namespace Gfx
