// The visual node of the widget tree: a rectangle with children, an optional element that controls it, an optional
// layout for its children, and a cached picture of its own content.
//
// A parent holds its children. Whatever a view passes on to its element, it stays alive until the call returns, even if
// the element has it removed from the tree meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "gui/toolkit/loop/deferred_task.h"
#include "gui/toolkit/values/image_ref.h"
#include "gui/toolkit/views/events.h"
#include "gui/toolkit/views/ref.h"
#include "platform/gfx/canvas.h"

class CBitmapCanvas;
class CElement;
class CLayout;

// A decoded picture. Null draws nothing.
using SharedImage = std::shared_ptr<const Gfx::Bitmap>;

class CView final : public CCounted {
 public:
  // Walks the children, first to last. The child in hand must stay in the list.
  struct ChildRange {
    CView* Child;

    ChildRange begin() const { return *this; }
    ChildRange end() const { return {nullptr}; }
    CView* operator*() const { return Child; }
    void operator++() { Child = Child->mNextSibling; }
    bool operator==(const ChildRange&) const = default;
  };

  // A view without an element, as the last child of `Parent`. Call `OnChildAdded` if it is to be a layout's item.
  static CView* Create(CView* Parent);
  static Ref<CView> CreateTopLevel();

  // The tree.
  CView* GetParent() const { return mParent; }
  CView* GetFirstChild() const { return mFirstChild; }
  CView* GetLastChild() const { return mLastChild; }
  CView* GetNextSibling() const { return mNextSibling; }
  CView* GetPrevSibling() const { return mPrevSibling; }
  ChildRange Children() const { return {mFirstChild}; }
  CElement* GetElement() const { return mElement.get(); }
  // Takes the child from its present parent, if it has one.
  void AppendChild(CView* Child);
  void OnChildAdded(CView* Child);
  // Destroys the child, with all below it, unless somebody holds it.
  void RemoveChild(CView* Child);
  void RemoveFromParent();
  void MoveChildToEnd(CView* Child);
  void MoveChildToStart(CView* Child);
  void BringToFront();
  void SendToBack();
  bool IsInside(const CView* Ancestor) const;
  CView* FindById(uint32_t Id);
  uint32_t GetId() const { return mId; }
  void SetId(uint32_t Id) { mId = Id; }

  // Geometry. X and Y count from the anchor, which is the parent unless it is set or the parent has a child anchor.
  int32_t GetX() const { return mX; }
  int32_t GetY() const { return mY; }
  int32_t GetWidth() const { return mWidth; }
  int32_t GetHeight() const { return mHeight; }
  int32_t GetAbsX() const { return mAbsX; }
  int32_t GetAbsY() const { return mAbsY; }
  int32_t OffsetXFrom(const CView* Other) const { return Other->mAbsX - mAbsX; }
  int32_t OffsetYFrom(const CView* Other) const { return Other->mAbsY - mAbsY; }
  Gfx::IntRect GetBounds() const { return Gfx::IntRect::FromSize(mAbsX, mAbsY, mWidth, mHeight); }
  // These tell the element and the listeners even when the value stays the same.
  void SetX(int32_t X);
  void SetY(int32_t Y);
  void SetWidth(int32_t Width);
  void SetHeight(int32_t Height);
  void SetPosition(int32_t X, int32_t Y);
  void SetSize(int32_t Width, int32_t Height);
  CView* GetAnchor() const { return mAnchor ? mAnchor.Get() : mParent; }
  void SetAnchor(CView* Anchor);
  void SetChildAnchor(CView* Anchor) { mChildAnchor = Anchor; }
  void SetAnchorToParent(bool On) { mAnchorToParent = On; }

  // Placement in the parent.
  Alignment GetHorizontalAlignment() const { return mHorizontalAlignment; }
  Alignment GetVerticalAlignment() const { return mVerticalAlignment; }
  void SetHorizontalAlignment(Alignment Value);
  void SetVerticalAlignment(Alignment Value);
  int32_t GetMarginX() const { return mMarginX; }
  int32_t GetMarginY() const { return mMarginY; }
  void SetMarginX(int32_t Margin) { mMarginX = Margin; }
  void SetMarginY(int32_t Margin) { mMarginY = Margin; }
  bool GetExcludeFromLayout() const { return mExcludeFromLayout; }
  void SetExcludeFromLayout(bool On) { mExcludeFromLayout = On; }
  void SetKeepInsideParent(bool On) { mKeepInsideParent = On; }
  void KeepInsideClipAncestor();
  CView* GetClipAncestor() const;

  // Sizing to the children, or to the text of a text element.
  bool GetFitBoth() const { return mFitBoth; }
  bool GetFitWidth() const { return mFitWidth; }
  bool GetFitHeight() const { return mFitHeight; }
  void SetFitBoth(bool On) { mFitBoth = On; }
  void SetFitWidth(bool On) { mFitWidth = On; }
  void SetFitHeight(bool On) { mFitHeight = On; }
  void SetFitExtraX(int32_t Extra) { mFitExtraX = Extra; }  // Both extras go to the width.
  void SetFitExtraY(int32_t Extra) { mFitExtraY = Extra; }
  void FitToChildren();

  // Laying out the children.
  CLayout* GetLayout() const { return mLayout; }
  void SetLayout(CLayout* Layout);
  void Relayout();
  void OnChildGeometryChanged(bool NeedsLayout);
  // While deferred tasks run, the layout and the fit wait until the others are done. A long list whose rows take their
  // heights in tasks is then laid out once, not once for each row.
  void SetGathersLayouts(bool On) { mGathersLayouts = On; }

  // A listener is scheduled by each `VIEW_CHANGE` that shares a bit with its mask.
  void AddListener(Ref<CDeferredTask> Listener, uint32_t Mask);
  CDeferredTask* AddListener(CView* Owner, uint32_t Mask, std::function<void()> Work);
  void RemoveListener(CDeferredTask* Listener);
  void NotifyListeners(VIEW_CHANGE Change);

  // The view's own content. Changing it has the cache rendered again.
  uint32_t GetBackgroundColour() const { return mBackgroundColour; }
  uint32_t GetForegroundColour() const { return mForegroundColour; }
  void SetBackgroundColour(uint32_t Colour);
  void SetForegroundColour(uint32_t Colour);
  bool GetPaintGlow() const { return mPaintGlow; }
  bool GetPaintOutline() const { return mPaintOutline; }
  bool GetPaintFill() const { return mPaintFill; }
  void SetPaintGlow(bool On);
  void SetPaintOutline(bool On);
  void SetPaintFill(bool On);
  Gfx::BlurStyle GetGlowBlur() const { return mGlowBlur; }
  void SetGlowBlur(Gfx::BlurStyle Style) { mGlowBlur = Style; }
  bool GetDrawImage() const { return mDrawImage; }
  void SetDrawImage(bool On);
  const Gfx::Bitmap* GetImage() const { return mImage.get(); }
  int32_t GetImageWidth() const { return mImage ? mImage->Width() : 0; }
  int32_t GetImageHeight() const { return mImage ? mImage->Height() : 0; }
  void SetImage(SharedImage Image);
  void SetImageResource(const ImageRef& Image);
  void SetImagePath(std::string_view Path);
  // Premultiplied pixels of the view's size, which the image cache keeps under `Key`.
  void SetImageFromPixels(ByteSpan Pixels, const EFI_GUID& Key);
  void SetScale(float Scale);
  bool HasContent() const { return mHasContent; }
  void SetHasContent(bool On);
  void SetOpaqueCache(bool On) { mOpaqueCache = On; }
  void SetKeepCacheContents(bool On) { mKeepCacheContents = On; }

  // How the view and its children are put on the screen. Changing this only has them composed again.
  bool IsVisible() const { return mVisible; }
  void SetVisible(bool Visible);
  uint8_t GetAlpha() const { return mAlpha; }
  uint8_t GetEffectiveAlpha() const { return GetAlphaBelow(nullptr); }
  void SetAlpha(uint8_t Alpha);
  bool GetClipChildren() const { return mClipChildren; }
  void SetClipChildren(bool On);
  int32_t GetRotationAngle() const { return mRotationAngle; }
  void SetRotationAngle(int32_t Degrees);
  void SetRotationPivotX(int32_t X);
  void SetRotationPivotY(int32_t Y);
  void SetOutsetEnabled(bool On);
  void SetOutset(int32_t Outset);
  void SetLayerMode(bool On);
  void SetBlurBehind(bool On);
  // Those that blur what lies behind them, shown or not: a screen has a few of them among thousands of views.
  static std::span<CView* const> ListBlurringViews();
  void SetUseColorMatrix(bool On);
  void SetColorMatrix(const Gfx::ColorMatrix& Matrix);

  // Rendering.
  void Invalidate();
  void RequestRender();
  void MarkDirty();
  bool IsDirty() const { return mDirty; }
  bool IsOnScreen() const;
  // Renders the changed views of this subtree into their caches.
  void Render() { RenderSubtree(false); }
  // Frees the caches of the subtree; what is visible is rendered again.
  void ReleaseCaches();
  CBitmapCanvas* GetCacheBitmap() const { return mCache.get(); }
  // For elements that set pixels themselves; they also set `KeepCacheContents`, and `RequestRender` when done.
  std::span<Gfx::Pixel> EnsureCacheBitmap();

  // Pointer input.
  bool IsHitTarget() const { return mHitTarget; }
  void SetHitTarget(bool On) { mHitTarget = On; }
  bool ContainsPoint(int32_t X, int32_t Y) const { return GetBounds().Contains(X, Y); }
  // The topmost view at a screen position; for input, the topmost hit target.
  CView* HitTest(int32_t X, int32_t Y, bool ForInput);
  // Without an element, these go to the parent...
  void OnPointerDown(const PointerEvent& Event);
  void OnPointerUp(const PointerEvent& Event);
  void OnPointerUpElsewhere(const PointerEvent& Event);
  void OnPointerEnter(const PointerEvent& Event);
  void OnPointerLeave(const PointerEvent& Event);
  // ...and these go nowhere.
  void OnClick(const PointerEvent& Event);
  void OnThirdButtonDown(const PointerEvent& Event);
  void OnPointerDrag(const PointerEvent& Event);

  // Keys and the focus.
  bool IsInteractive() const { return mInteractive; }
  bool IsFocusable() const { return mFocusable; }
  bool GetKeysToNextEntry() const { return mKeysToNextEntry; }
  void SetInteractive(bool On) { mInteractive = On; }
  void SetFocusable(bool On) { mFocusable = On; }
  void SetKeysToNextEntry(bool On) { mKeysToNextEntry = On; }
  bool OnKey(InputAction Action);
  void GainFocus();
  void LoseFocus();
  // The first view that can take the focus in `Start` (which may be null) and the siblings after, or before, it.
  static CView* FindFocusableForward(CView* Start);
  static CView* FindFocusableBackward(CView* Start);

  // Each container links to the view below it that had the focus last. The end of that chain is the current view.
  CView* GetFocusLink() const { return mFocusLink; }
  void SetFocusLink(CView* View);
  CView* GetCurrentView() const { return mCurrentView; }
  bool IsCurrent() const { return mCurrent; }
  void SetCurrent(bool On) { mCurrent = On; }
  bool GetChainEnabled() const { return mChainEnabled; }
  void SetChainEnabled(bool On) { mChainEnabled = On; }
  void AdvanceCurrent();

  // Events.
  void OnEvent(WIDGET_EVENT Event);
  void BroadcastEvent(WIDGET_EVENT Event);
  // To the nearest ancestor that has an element.
  void PostEventToAncestor(WIDGET_EVENT Event);
  void OnTimer(uint32_t TimerId);

 private:
  friend class CCompositor;
  friend class CElement;

  struct Listener {
    Ref<CDeferredTask> Task;
    uint32_t Mask;
  };
  using PointerHandler = void (CElement::*)(const PointerEvent&);

  CView();
  ~CView() override;

  static std::vector<CView*>& BlurringViews();

  void Link(CView* Child, CView* Before);
  void Unlink(CView* Child);
  void SetParent(CView* Parent);

  void Move(int32_t& Coordinate, int32_t Value, VIEW_CHANGE Change, void (CElement::*Notify)());
  void Resize(int32_t& Side, int32_t Value, VIEW_CHANGE Change, void (CElement::*Notify)());
  void UpdateAbsolutePosition();
  void ApplyAlignment();
  void AlignInParent();
  void RunLayout();
  // True when the layout was put off to a task of its own.
  bool GatherLayout();
  void Fit();

  template <typename T>
  void SetComposition(T& Property, T Value);
  void SetContentFlag(bool& Flag, bool On);
  void InvalidateSubtree();
  // The view owns its element, which an element's constructor hands it.
  void SetElement(CElement* Element);
  // The flattened layer is drawn again at the next composition.
  void InvalidateLayer();
  void InvalidateLayersUp();
  uint8_t GetAlphaBelow(const CView* Ancestor) const;
  bool IsOffScreen() const;
  void FreeCaches();
  // True, with the subtree's caches freed, for a view that cannot be seen: hidden, or off the screen outside a layer.
  bool ReleaseCachesIfHidden(bool InLayer);
  void RenderSubtree(bool InLayer);
  void RenderContent();

  void CallElement(PointerHandler Handler, const PointerEvent& Event);
  void CallNearestElement(PointerHandler Handler, const PointerEvent& Event);
  static CView* FindFocusable(CView* Start, bool Forward);
  void ChangeCurrent(bool On);

  CView* mParent = nullptr;
  CView* mFirstChild = nullptr;
  CView* mLastChild = nullptr;
  CView* mNextSibling = nullptr;
  CView* mPrevSibling = nullptr;
  std::unique_ptr<CElement> mElement;
  Ref<CLayout> mLayout;
  std::vector<Listener> mListeners;
  uint32_t mId = 0;

  int32_t mX = 0;
  int32_t mY = 0;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mAbsX = 0;
  int32_t mAbsY = 0;
  Weak<CView> mAnchor;
  Weak<CView> mChildAnchor;
  int32_t mMarginX = 0;
  int32_t mMarginY = 0;
  int32_t mFitExtraX = 0;
  int32_t mFitExtraY = 0;
  Alignment mHorizontalAlignment = Alignment::None;
  Alignment mVerticalAlignment = Alignment::None;
  bool mAnchorToParent = false;
  bool mExcludeFromLayout = false;
  bool mKeepInsideParent = false;
  bool mFitBoth = false;
  bool mFitWidth = false;
  bool mFitHeight = false;
  bool mFitting = false;
  bool mLayingOut = false;
  bool mLayoutAgain = false;
  bool mFitAfterLayout = false;
  bool mGathersLayouts = false;
  Ref<CDeferredTask> mGatheredLayout;

  uint32_t mBackgroundColour = 0;
  uint32_t mForegroundColour = 0;
  SharedImage mImage;
  float mScale = 1;
  Gfx::BlurStyle mGlowBlur = Gfx::BlurStyle::Normal;
  bool mPaintGlow = false;
  bool mPaintOutline = true;
  bool mPaintFill = true;
  bool mDrawImage = false;
  bool mHasContent = false;
  bool mOpaqueCache = false;
  bool mKeepCacheContents = false;
  bool mDirty = false;
  bool mCachesReleased = false;  // True of the whole subtree, which the render pass then need not enter again.
  std::unique_ptr<CBitmapCanvas> mCache;
  std::unique_ptr<CBitmapCanvas> mLayer;  // Null while it has to be flattened anew.

  int32_t mRotationAngle = 0;
  int32_t mRotationPivotX = 0;
  int32_t mRotationPivotY = 0;
  int32_t mOutset = 0;
  std::unique_ptr<Gfx::ColorMatrix> mColorMatrix;
  uint8_t mAlpha = Gfx::OpaqueAlpha;
  bool mVisible = true;
  bool mClipChildren = false;
  bool mOutsetEnabled = false;
  bool mLayerMode = false;
  bool mBlurBehind = false;
  bool mUseColorMatrix = false;

  Weak<CView> mFocusLink;
  Weak<CView> mCurrentView;
  bool mHitTarget = false;
  bool mInteractive = false;
  bool mFocusable = false;
  bool mKeysToNextEntry = false;
  bool mChainEnabled = false;
  bool mCurrent = false;
};
