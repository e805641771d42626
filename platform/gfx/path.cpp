/*
 * Collects contours of points, with a flag that marks the last one as closed, so that the next
 * line opens a new one.
 */
#include "platform/gfx/path.h"

namespace Gfx {

Path& Path::MoveTo(Point Start) {
  mContours.push_back({Start});
  mClosed = false;
  return *this;
}

Path& Path::LineTo(Point End) {
  if (mContours.empty()) MoveTo({});
  // MoveTo takes its point by value, so the copy survives when mContours grows.
  if (mClosed) MoveTo(mContours.back().front());
  mContours.back().push_back(End);
  return *this;
}

Path& Path::Close() {
  mClosed = !mContours.empty();
  return *this;
}

Path& Path::AddContour(Contour Corners) {
  if (Corners.empty()) return *this;
  mContours.push_back(std::move(Corners));
  return Close();
}

Path Path::Transformed(const Matrix& Transform) const {
  Path Result = *this;
  for (Contour& Corners : Result.mContours) {
    for (Point& Corner : Corners) Corner = Transform.Map(Corner);
  }
  return Result;
}

}  // namespace Gfx
