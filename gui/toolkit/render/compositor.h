// Puts the caches of a view tree together, bottom to top, with their alpha, rotation, clipping and filters. It also
// answers the reverse question: which part of the screen a view has a share in.
#pragma once

#include <optional>

#include "gui/toolkit/views/view.h"

class CCompositor {
 public:
  // Composes the whole tree, clipped to `Area`, into a picture of the root's size.
  static void Compose(CView& Root, Gfx::Bitmap& Picture, const Gfx::IntRect& Area);
  // Whether a view that blurs what lies behind it is shown under `Root`.
  static bool HasBlur(const CView& Root);

  // Whether the view hangs from the screen's root, with nothing hidden on the way.
  static bool IsShown(const CView& View);
  // On the screen: the view's own rectangle, and everything that it and its descendants draw.
  static Gfx::IntRect GetOwnArea(const CView& View);
  static Gfx::IntRect GetSubtreeArea(const CView& View);
  // Whether the view by itself hides whatever lies under its rectangle.
  static bool IsSolid(const CView& View);

 private:
  // `Picture` shows the rectangle of `Frame`: the root, or a view in layer mode.
  CCompositor(Gfx::Bitmap& Picture, const CView& Frame, const CView* Layer);

  const CView* FindCover(const CView& View, const Gfx::IntRect& Area) const;
  void ComposeView(CView& View, bool Rotated);
  void DrawCache(const CView& View, bool Rotated);
  void DrawLayer(CView& View, bool Rotated);
  void Draw(const CView& View, const CBitmapCanvas& Source, const Gfx::ColorMatrix* Filter, bool Rotated);

  static Gfx::IntRect GetOutsetBounds(const CView& View);
  // Within Clip, when one is given: what lies beyond it makes no difference.
  static Gfx::IntRect GetExtent(const CView& View, std::optional<Gfx::IntRect> Clip);
  // What the ancestors clip the view to before any of them rotates it; nothing when none clips.
  static std::optional<Gfx::IntRect> GetAncestorClip(const CView& View);
  static Gfx::IntRect MapToParent(const CView& View, Gfx::IntRect Area);
  static Gfx::IntRect MapToScreen(const CView* View, Gfx::IntRect Area);

  Gfx::Bitmap& mPicture;
  Gfx::Canvas mCanvas;
  const Gfx::IntRect mFrame;
  const CView* const mLayer;
  const CView* mCover = nullptr;  // Nothing is drawn until the walk reaches this view, which hides it all.
};
