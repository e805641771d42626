// Draws into a bitmap, source-over, under a matrix and a clip.
//
// The clip decides only which pixels are written, never their values: drawing piece by piece under several clips
// gives exactly the picture that one unclipped drawing gives.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/paint.h"
#include "platform/gfx/path.h"

namespace Gfx {

class Blitter;
class Mask;

class Canvas {
 public:
  // Without a bitmap nothing is drawn.
  Canvas() = default;
  explicit Canvas(Bitmap& Target) { Attach(Target); }

  // Resets matrix and clip. The bitmap must outlive the canvas, and be attached again after it is reallocated.
  void Attach(Bitmap& Target);

  // Save and restore the matrix and the clip.
  void Save();
  void Restore();

  void Translate(float X, float Y);
  void Scale(float X, float Y);
  void Rotate(float Degrees, Point Pivot = {});

  // Both intersect. An upright rectangle is rounded to whole pixels; other edges are anti-aliased.
  void ClipRect(const Rect& Area);
  void ClipPath(const Path& Outline);
  // In pixels of the bitmap; nothing is drawn outside.
  IntRect ClipBounds() const { return mState.Clip; }
  // Whether the area, under the matrix, lies wholly outside the clip.
  bool IsClippedOut(const Rect& Area) const;

  // Covers the whole clip.
  void Fill(const Paint& Brush);
  // Pixel (x, y) spans x..x+1, so a stroke of width 1 is crisp on a rectangle that is inset by 0.5.
  void DrawRect(const Rect& Area, const Paint& Brush);
  void DrawRoundRect(const Rect& Area, float Radius, const Paint& Brush);
  void FillPath(const Path& Outline, const Paint& Brush);
  // Lines are stroked whatever the paint's style, with flat ends. A hairline runs through the pixels that its
  // points lie in, so an upright or level one is always crisp.
  void DrawLine(Point From, Point To, const Paint& Brush);
  void DrawPolyline(std::span<const Point> Points, const Paint& Brush);

  // Bitmaps are filtered bilinearly when they are stretched or rotated.
  void DrawBitmap(const Bitmap& Source, Point At, const BitmapPaint& Brush = {});
  void DrawBitmapStretched(const Bitmap& Source, const Rect& Destination, const BitmapPaint& Brush = {});
  void DrawBitmapPart(const Bitmap& Source, const IntRect& Part, const Rect& Destination,
                      const BitmapPaint& Brush = {});

  // Origin is on the baseline. Text is always filled and anti-aliased; upright text snaps to whole pixels.
  void DrawCharacter(char32_t Character, Point Origin, const Paint& Brush);
  void DrawText(std::u16string_view Text, Point Origin, const Paint& Brush);

 private:
  struct State {
    Matrix Transform;
    IntRect Clip;
    std::shared_ptr<const Mask> ClipMask;  // covers Clip; null while the clip is a plain rectangle
  };

  // These work in pixels of the bitmap.
  Blitter MakeBlitter() const;
  void FillDevicePath(const Path& Outline, const Paint& Brush);
  // Without a mask the area is covered wholly. With one, the mask's first pixel lies on the area's.
  void FillDeviceArea(const IntRect& Area, const Mask* Coverage, const Paint& Brush);
  void PlaceBitmap(const Bitmap& Source, const IntRect& Part, const Matrix& Placement, const BitmapPaint& Brush);
  void ResampleBitmap(const Bitmap& Source, const IntRect& Part, const Matrix& Placement, const BitmapPaint& Brush);

  Bitmap* mTarget = nullptr;
  State mState;
  std::vector<State> mSaved;
};

// Saves a canvas's matrix and clip until the end of the scope.
class ScopedSave {
 public:
  explicit ScopedSave(Canvas& Target) : mCanvas(Target) { mCanvas.Save(); }
  ~ScopedSave() { mCanvas.Restore(); }
  ScopedSave(const ScopedSave&) = delete;
  ScopedSave& operator=(const ScopedSave&) = delete;

 private:
  Canvas& mCanvas;
};

}  // namespace Gfx
