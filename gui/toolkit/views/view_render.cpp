// A view's own content and its cache, and the properties that decide how it is composed.
#include "gui/toolkit/images/image_cache.h"
#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/render/bitmap_canvas.h"
#include "gui/toolkit/render/compositor.h"
#include "gui/toolkit/render/render_manager.h"
#include "gui/toolkit/views/element.h"

void CView::SetBackgroundColour(uint32_t Colour) {
  mBackgroundColour = Colour;
  SetHasContent(true);
  RequestRender();
}

void CView::SetForegroundColour(uint32_t Colour) {
  mForegroundColour = Colour;
  SetHasContent(true);
  RequestRender();
}

void CView::SetContentFlag(bool& Flag, bool On) {
  Flag = On;
  if (On) SetHasContent(true);
  RequestRender();
}

void CView::SetPaintGlow(bool On) { SetContentFlag(mPaintGlow, On); }
void CView::SetPaintOutline(bool On) { SetContentFlag(mPaintOutline, On); }
void CView::SetPaintFill(bool On) { SetContentFlag(mPaintFill, On); }
void CView::SetDrawImage(bool On) { SetContentFlag(mDrawImage, On); }

void CView::SetHasContent(bool On) {
  if (std::exchange(mHasContent, On) != On) RequestRender();
}

void CView::SetImage(SharedImage Image) {
  mImage = std::move(Image);
  RequestRender();
}

void CView::SetImageResource(const ImageRef& Image) {
  SetImage(Image ? CImageCache::GetInstance().GetById(Image) : nullptr);
}

void CView::SetImagePath(std::string_view Path) { SetImage(CImageCache::GetInstance().GetByPath(Path)); }

void CView::SetImageFromPixels(ByteSpan Pixels, const EFI_GUID& Key) {
  SetImage(CImageCache::GetInstance().RegisterPixels(Pixels, mWidth, mHeight, Key));
}

void CView::SetScale(float Scale) {
  mScale = Scale;
  RequestRender();
}

template <typename T>
void CView::SetComposition(T& Property, T Value) {
  if (Property == Value) return;
  InvalidateSubtree();
  Property = Value;
  InvalidateSubtree();
}

void CView::SetAlpha(uint8_t Alpha) { SetComposition(mAlpha, Alpha); }
void CView::SetRotationAngle(int32_t Degrees) { SetComposition(mRotationAngle, Degrees); }
void CView::SetRotationPivotX(int32_t X) { SetComposition(mRotationPivotX, X); }
void CView::SetRotationPivotY(int32_t Y) { SetComposition(mRotationPivotY, Y); }
void CView::SetOutsetEnabled(bool On) { SetComposition(mOutsetEnabled, On); }
void CView::SetOutset(int32_t Outset) { SetComposition(mOutset, Outset); }
std::vector<CView*>& CView::BlurringViews() {
  static auto* const Views = new std::vector<CView*>;
  return *Views;
}

void CView::SetBlurBehind(bool On) {
  if (On == mBlurBehind) return;
  SetComposition(mBlurBehind, On);
  if (On) return BlurringViews().push_back(this);
  std::erase(BlurringViews(), this);
}

std::span<CView* const> CView::ListBlurringViews() { return BlurringViews(); }

void CView::SetClipChildren(bool On) {
  SetComposition(mClipChildren, On);
  RequestRender();
}

void CView::SetLayerMode(bool On) {
  SetComposition(mLayerMode, On);
  InvalidateLayer();
}

void CView::SetUseColorMatrix(bool On) {
  mUseColorMatrix = On;
  Invalidate();
}

void CView::SetColorMatrix(const Gfx::ColorMatrix& Matrix) {
  mColorMatrix = std::make_unique<Gfx::ColorMatrix>(Matrix);
  Invalidate();
}

uint8_t CView::GetAlphaBelow(const CView* Ancestor) const {
  uint32_t Alpha = Gfx::OpaqueAlpha;
  for (const CView* View = this; View != Ancestor; View = View->mParent) {
    Alpha = Alpha * View->mAlpha / Gfx::OpaqueAlpha;
  }
  return static_cast<uint8_t>(Alpha);
}

void CView::Invalidate() {
  InvalidateLayersUp();
  CRenderManager::GetInstance().AddDirtyRect(this);
}

// Children may reach outside their parent, so what moves, hides or fades is more than the view's own rectangle.
void CView::InvalidateSubtree() {
  if (mParent) mParent->InvalidateLayersUp();
  if (!CCompositor::IsShown(*this)) return;
  CRenderManager::GetInstance().AddDirtySubtree(this);
  // The change may have brought views on to the screen that have no cache.
  CApplication::GetInstance().RaiseEvent(LoopEvent::Layout);
}

void CView::InvalidateLayer() { mLayer.reset(); }

void CView::InvalidateLayersUp() {
  for (CView* View = this; View; View = View->mParent) View->InvalidateLayer();
}

void CView::RequestRender() { CRenderManager::GetInstance().RequestLayout(this); }

void CView::MarkDirty() {
  NotifyListeners(VIEW_MARKED_DIRTY);
  mDirty = true;
}

bool CView::IsOnScreen() const {
  const CView* Root = CRenderManager::GetInstance().GetRootView();
  return Root && GetBounds().Overlaps(Root->GetBounds());
}

bool CView::IsOffScreen() const {
  const CView* Root = CRenderManager::GetInstance().GetRootView();
  if (!Root) return false;
  return std::max(mAbsX, mAbsX + mWidth) < 0 || mAbsX > Root->mWidth || std::max(mAbsY, mAbsY + mHeight) < 0 ||
         mAbsY > Root->mHeight;
}

void CView::ReleaseCaches() {
  InvalidateSubtree();
  FreeCaches();
}

void CView::FreeCaches() {
  if (std::exchange(mCachesReleased, true)) return;
  mDirty |= mCache != nullptr;
  mCache.reset();
  InvalidateLayer();
  for (CView* Child : Children()) Child->FreeCaches();
}

std::span<Gfx::Pixel> CView::EnsureCacheBitmap() {
  SetHasContent(true);
  if (!mCache) mCache = std::make_unique<CBitmapCanvas>(mWidth, mHeight);
  return mCache->Bitmap.Pixels();
}

// A layer can move without being flattened again, so what is in it is rendered even while it is off the screen.
bool CView::ReleaseCachesIfHidden(bool InLayer) {
  if (mVisible && (InLayer || !IsOffScreen())) return false;
  FreeCaches();
  return true;
}

void CView::RenderSubtree(bool InLayer) {
  if (ReleaseCachesIfHidden(InLayer)) return;
  mCachesReleased = false;
  if (mDirty && mHasContent) RenderContent();
  for (CView* Child : Children()) Child->RenderSubtree(InLayer || mLayerMode);
}

void CView::RenderContent() {
  if (mCache && !mKeepCacheContents) mCache->Bitmap.Erase();
  EnsureCacheBitmap();

  Gfx::Canvas Canvas(mCache->Bitmap);
  if (mScale != 1) Canvas.Scale(mScale, mScale);
  if (mBackgroundColour) Canvas.Fill({.Color = mBackgroundColour});
  if (mDrawImage && mImage) Canvas.DrawBitmapStretched(*mImage, Gfx::Rect::FromSize(0, 0, mWidth, mHeight));
  if (mElement) mElement->Paint(Canvas);

  mCache->Survey(mOpaqueCache || Gfx::AlphaOf(mBackgroundColour) == Gfx::OpaqueAlpha);
  // Most containers paint nothing, and would each keep up to three megabytes of it.
  if (mCache->Ink.IsEmpty() && !mKeepCacheContents) mCache.reset();
  mDirty = false;
  Invalidate();
}
