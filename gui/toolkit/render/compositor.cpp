#include "gui/toolkit/render/compositor.h"

#include <algorithm>

#include "gui/toolkit/render/bitmap_canvas.h"
#include "gui/toolkit/render/box_blur.h"
#include "gui/toolkit/render/render_manager.h"

namespace {

// Smoothing spills over the edges of whatever is rotated.
constexpr int RotationFringe = 1;

Gfx::Point ToPoint(int32_t X, int32_t Y) { return {static_cast<float>(X), static_cast<float>(Y)}; }

}  // namespace

CCompositor::CCompositor(Gfx::Bitmap& Picture, const CView& Frame, const CView* Layer)
    : mPicture(Picture), mCanvas(Picture), mFrame(Frame.GetBounds()), mLayer(Layer) {}

void CCompositor::Compose(CView& Root, Gfx::Bitmap& Picture, const Gfx::IntRect& Area) {
  CCompositor Compositor(Picture, Root, nullptr);
  Compositor.mCanvas.ClipRect(Gfx::ToRect(Area));
  Compositor.mCover = Compositor.FindCover(Root, Area);
  Compositor.ComposeView(Root, false);
}

bool CCompositor::IsSolid(const CView& View) {
  return View.mCache && View.mCache->Bitmap.IsOpaque() && !View.mUseColorMatrix && View.mRotationAngle == 0 &&
         View.GetEffectiveAlpha() == Gfx::OpaqueAlpha;
}

// The topmost view that hides all of the area.
const CView* CCompositor::FindCover(const CView& View, const Gfx::IntRect& Area) const {
  const Gfx::IntRect Bounds = View.GetBounds();
  if (!View.mVisible || !Bounds.Contains(Area) || View.mRotationAngle != 0 || View.mLayerMode) return nullptr;
  for (const CView* Child = View.mLastChild; Child; Child = Child->mPrevSibling) {
    if (const CView* Cover = FindCover(*Child, Area)) return Cover;
  }
  return IsSolid(View) ? &View : nullptr;
}

void CCompositor::ComposeView(CView& View, bool Rotated) {
  if (!View.mVisible) return;
  if (View.mBlurBehind && !mLayer && !mCover) BoxBlurPixels(mPicture);
  if (&View == mCover) mCover = nullptr;
  if (!View.GetBounds().Overlaps(mFrame)) return;

  const Gfx::IntRect Bounds = View.GetBounds().Offset(-mFrame.Left, -mFrame.Top);
  const Gfx::ScopedSave Saved(mCanvas);
  if (View.mClipChildren) {
    mCanvas.ClipRect(Gfx::ToRect(Bounds));
    if (mCanvas.ClipBounds().IsEmpty()) return;
  }
  if (View.mRotationAngle != 0) {
    mCanvas.Rotate(static_cast<float>(View.mRotationAngle),
                   ToPoint(Bounds.Left + View.mRotationPivotX, Bounds.Top + View.mRotationPivotY));
    Rotated = true;
  }

  if (View.mLayerMode) return DrawLayer(View, Rotated);
  DrawCache(View, Rotated);
  for (CView* Child : View.Children()) ComposeView(*Child, Rotated);
}

void CCompositor::DrawCache(const CView& View, bool Rotated) {
  if (View.mCache && !mCover)
    Draw(View, *View.mCache, View.mUseColorMatrix ? View.mColorMatrix.get() : nullptr, Rotated);
}

void CCompositor::DrawLayer(CView& View, bool Rotated) {
  if (mCover) return;
  if (!View.mLayer) {
    View.mLayer = std::make_unique<CBitmapCanvas>(View.mWidth, View.mHeight);
    CCompositor Flattener(View.mLayer->Bitmap, View, &View);
    if (View.mCache) Flattener.Draw(View, *View.mCache, nullptr, false);
    for (CView* Child : View.Children()) Flattener.ComposeView(*Child, false);
    View.mLayer->Survey(false);
  }
  Draw(View, *View.mLayer, nullptr, Rotated);
}

void CCompositor::Draw(const CView& View, const CBitmapCanvas& Source, const Gfx::ColorMatrix* Filter, bool Rotated) {
  // Smoothing reads beyond the ink, and a filter can make transparent pixels show.
  const Gfx::IntRect Part = Rotated || Filter ? Source.Bitmap.Bounds() : Source.Ink;
  const Gfx::IntRect Destination = Part.Offset(View.mAbsX - mFrame.Left, View.mAbsY - mFrame.Top);
  if (!Rotated && !Destination.Overlaps(mCanvas.ClipBounds())) return;
  // The alpha of a layer, and of all above it, is applied once, to the flattened picture.
  const uint8_t Alpha = View.GetAlphaBelow(mLayer);
  if (Alpha) mCanvas.DrawBitmapPart(Source.Bitmap, Part, Gfx::ToRect(Destination), {.Alpha = Alpha, .Filter = Filter});
}

bool CCompositor::HasBlur(const CView& Root) {
  return std::ranges::any_of(CView::ListBlurringViews(), [&](const CView* View) {
    while (View && View->mVisible && View != &Root) View = View->mParent;
    return View == &Root && Root.mVisible;
  });
}

bool CCompositor::IsShown(const CView& View) {
  const CView* Top = &View;
  while (Top->mVisible && Top->mParent) Top = Top->mParent;
  return Top->mVisible && Top == CRenderManager::GetInstance().GetRootView();
}

Gfx::IntRect CCompositor::GetOwnArea(const CView& View) { return MapToScreen(&View, GetOutsetBounds(View)); }

Gfx::IntRect CCompositor::GetSubtreeArea(const CView& View) {
  return MapToScreen(View.mParent, GetExtent(View, GetAncestorClip(View)));
}

std::optional<Gfx::IntRect> CCompositor::GetAncestorClip(const CView& View) {
  std::optional<Gfx::IntRect> Clip;
  for (const CView* Ancestor = View.mParent; Ancestor && Ancestor->mRotationAngle == 0; Ancestor = Ancestor->mParent) {
    if (!Ancestor->mClipChildren) continue;
    const Gfx::IntRect Bounds = GetOutsetBounds(*Ancestor);
    Clip = Clip ? Clip->Intersection(Bounds) : Bounds;
  }
  return Clip;
}

Gfx::IntRect CCompositor::GetOutsetBounds(const CView& View) {
  return View.GetBounds().Outset(View.mOutsetEnabled ? std::max(View.mOutset, 0) : 0);
}

// What the subtree draws, before its ancestors rotate and clip it. A long list of rows is walked only until its rows
// fill the clip: the rest could only add what is cut off.
Gfx::IntRect CCompositor::GetExtent(const CView& View, std::optional<Gfx::IntRect> Clip) {
  if (!View.mVisible) return {};
  if (View.mRotationAngle != 0) {
    Clip.reset();
  } else if (View.mClipChildren) {
    Clip = Clip ? Clip->Intersection(GetOutsetBounds(View)) : GetOutsetBounds(View);
  }
  Gfx::IntRect Extent = View.mCache || View.mLayerMode ? GetOutsetBounds(View) : Gfx::IntRect{};
  for (const CView* Child : View.Children()) {
    if (Clip && Extent.Contains(*Clip)) break;
    Extent = Extent.Union(GetExtent(*Child, Clip));
  }
  return MapToParent(View, Extent);
}

Gfx::IntRect CCompositor::MapToParent(const CView& View, Gfx::IntRect Area) {
  if (View.mRotationAngle != 0 && !Area.IsEmpty()) {
    const auto Rotation =
        Gfx::Matrix::Rotation(static_cast<float>(View.mRotationAngle),
                              ToPoint(View.mAbsX + View.mRotationPivotX, View.mAbsY + View.mRotationPivotY));
    Area = Gfx::RoundOut(Rotation.MapBounds(Gfx::ToRect(Area))).Outset(RotationFringe);
  }
  return View.mClipChildren ? Area.Intersection(GetOutsetBounds(View)) : Area;
}

Gfx::IntRect CCompositor::MapToScreen(const CView* View, Gfx::IntRect Area) {
  for (; View; View = View->mParent) Area = MapToParent(*View, Area);
  return Area;
}
