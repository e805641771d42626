// A view's position and size, and what follows from changing them: alignment, fitting and layout.
#include "gui/toolkit/layouts/layout.h"
#include "gui/toolkit/render/bitmap_canvas.h"
#include "gui/toolkit/render/render_manager.h"
#include "gui/toolkit/views/element.h"

namespace {

// A layout settles in its second round. The limit is for children that answer every move with another.
constexpr int MaxLayoutRounds = 8;

std::optional<int32_t> AlignedPosition(Alignment Where, int32_t Margin, int32_t Size, std::optional<int32_t> Room) {
  if (Where == Alignment::Start) return Margin;
  if (Where == Alignment::Centre && Room) return (*Room - Size) / 2;
  if (Where == Alignment::End && Room) return *Room - Margin - Size;
  return std::nullopt;
}

// How far a span must move to lie between two edges. One that is too long ends up at the first.
int32_t ShiftInside(int32_t Start, int32_t End, int32_t FirstEdge, int32_t SecondEdge) {
  return std::max(FirstEdge - Start, std::min(SecondEdge - End, 0));
}

}  // namespace

void CView::SetX(int32_t X) { Move(mX, X, VIEW_X_CHANGED, &CElement::OnXChanged); }
void CView::SetY(int32_t Y) { Move(mY, Y, VIEW_Y_CHANGED, &CElement::OnYChanged); }
void CView::SetWidth(int32_t Width) { Resize(mWidth, Width, VIEW_WIDTH_CHANGED, &CElement::OnWidthChanged); }
void CView::SetHeight(int32_t Height) { Resize(mHeight, Height, VIEW_HEIGHT_CHANGED, &CElement::OnHeightChanged); }

void CView::SetPosition(int32_t X, int32_t Y) {
  SetX(X);
  SetY(Y);
}

void CView::SetSize(int32_t Width, int32_t Height) {
  SetWidth(Width);
  SetHeight(Height);
}

void CView::Move(int32_t& Coordinate, int32_t Value, VIEW_CHANGE Change, void (CElement::*Notify)()) {
  const Ref Self = this;
  const bool Changed = Coordinate != Value;
  if (Changed || mAnchor) {
    InvalidateSubtree();
    Coordinate = Value;
    UpdateAbsolutePosition();
    InvalidateSubtree();
  }
  NotifyListeners(Change);
  if (mElement) (*mElement.*Notify)();
  if (Changed && mParent) mParent->OnChildGeometryChanged(!mExcludeFromLayout);
}

void CView::Resize(int32_t& Side, int32_t Value, VIEW_CHANGE Change, void (CElement::*Notify)()) {
  const Ref Self = this;
  const bool Changed = Side != Value;
  InvalidateSubtree();
  Side = Value;
  mCache.reset();
  InvalidateLayer();
  InvalidateSubtree();

  RunLayout();
  if (mParent) mParent->Relayout();
  ApplyAlignment();
  RequestRender();
  NotifyListeners(Change);
  if (mElement) (*mElement.*Notify)();
  if (Changed && mParent) mParent->OnChildGeometryChanged(!mExcludeFromLayout);
  if (mKeepInsideParent) KeepInsideClipAncestor();
}

// A sliding page moves all of its views in every frame, so each is looked at once.
void CView::UpdateAbsolutePosition() {
  const CView* Anchored = mAnchor.Get();
  const CView* Anchor = Anchored ? Anchored : mParent;
  mAbsX = mX + (Anchor ? Anchor->mAbsX : 0);
  mAbsY = mY + (Anchor ? Anchor->mAbsY : 0);
  if (Anchored) InvalidateLayersUp();  // It need not have moved together with the layer that it is in.
  for (CView* Child : Children()) Child->UpdateAbsolutePosition();
}

void CView::SetAnchor(CView* Anchor) {
  InvalidateSubtree();
  mAnchor = Anchor;
  UpdateAbsolutePosition();
  InvalidateSubtree();
  RequestRender();
  SetPosition(mX, mY);
}

void CView::SetHorizontalAlignment(Alignment Value) {
  mHorizontalAlignment = Value;
  ApplyAlignment();
  RequestRender();
}

void CView::SetVerticalAlignment(Alignment Value) {
  mVerticalAlignment = Value;
  ApplyAlignment();
  RequestRender();
}

void CView::ApplyAlignment() {
  AlignInParent();
  // Only the children's places depend on this view's size; the sizes of theirs have not changed.
  for (CView* Child : Children()) Child->AlignInParent();
}

void CView::AlignInParent() {
  const auto Room = [this](int32_t CView::*Side) { return mParent ? std::optional(mParent->*Side) : std::nullopt; };
  const auto X = AlignedPosition(mHorizontalAlignment, mMarginX, mWidth, Room(&CView::mWidth));
  if (X && X != mX) SetX(*X);
  const auto Y = AlignedPosition(mVerticalAlignment, mMarginY, mHeight, Room(&CView::mHeight));
  if (Y && Y != mY) SetY(*Y);
}

CView* CView::GetClipAncestor() const {
  for (CView* View = mParent; View; View = View->mParent) {
    if (View->mClipChildren) return View;
  }
  return CRenderManager::GetInstance().GetRootView();
}

void CView::KeepInsideClipAncestor() {
  const CView* Ancestor = GetClipAncestor();
  if (!Ancestor) return;
  const Gfx::IntRect Outer = Ancestor->GetBounds();
  const Gfx::IntRect Own = GetBounds();
  if (Outer.Contains(Own)) return;
  SetPosition(mX + ShiftInside(Own.Left, Own.Right, Outer.Left, Outer.Right),
              mY + ShiftInside(Own.Top, Own.Bottom, Outer.Top, Outer.Bottom));
}

void CView::FitToChildren() {
  if (mLayingOut || GatherLayout()) {
    mFitAfterLayout = true;
  } else {
    Fit();
  }
}

void CView::Fit() {
  // An aligned child moves when the view is resized, which must not resize the view again.
  if (!(mFitBoth || mFitWidth || mFitHeight) || mFitting) return;
  const auto FarthestEdge = [this](int32_t CView::*Position, int32_t CView::*Size) {
    int32_t Edge = 0;
    for (const CView* Child : Children()) {
      if (Child->mVisible) Edge = std::max(Edge, Child->*Position + Child->*Size);
    }
    return Edge;
  };

  const Ref Self = this;
  mFitting = true;
  if (mFitBoth || mFitWidth) {
    const int32_t Right = FarthestEdge(&CView::mX, &CView::mWidth);
    if (Right != mWidth) SetWidth(Right + mFitExtraX + mFitExtraY);
  }
  for (int Round = 0; Round < MaxLayoutRounds && (mFitBoth || mFitHeight); ++Round) {
    const int32_t Bottom = FarthestEdge(&CView::mY, &CView::mHeight);
    if (Bottom == mHeight) break;
    SetHeight(Bottom);
  }
  mFitting = false;
}

void CView::SetLayout(CLayout* Layout) {
  if (!Layout) return;
  mLayout = Layout;
  RunLayout();
}

// Every child that a layout moves asks for a layout again. Those requests are gathered into another round, since one
// level of recursion for each row would overflow the firmware's stack.
void CView::RunLayout() {
  if (!mLayout) return;
  mLayoutAgain = true;
  if (mLayingOut || GatherLayout()) return;

  const Ref Self = this;
  mLayingOut = true;
  for (int Round = 0; Round < MaxLayoutRounds && std::exchange(mLayoutAgain, false); ++Round) {
    Ref(mLayout)->Layout(this);
    if (std::exchange(mFitAfterLayout, false)) Fit();
  }
  mLayingOut = false;
}

bool CView::GatherLayout() {
  if (!mGathersLayouts || !CDeferredTaskList::GetInstance().IsRunning()) return false;
  if (!mGatheredLayout) {
    mGatheredLayout = MakeRef<CDeferredTask>(this, [this] {
      mGathersLayouts = false;
      Relayout();
      if (std::exchange(mFitAfterLayout, false)) Fit();
      mGathersLayouts = true;
    });
  }
  mGatheredLayout->Schedule();
  return true;
}

void CView::Relayout() {
  RunLayout();
  NotifyListeners(VIEW_LAID_OUT);
}

void CView::OnChildGeometryChanged(bool NeedsLayout) {
  const Ref Self = this;
  FitToChildren();
  if (NeedsLayout) Relayout();
}

void CView::SetVisible(bool Visible) {
  const Ref Self = this;
  const bool Changed = mVisible != Visible;
  if (Changed) {
    InvalidateSubtree();
    mVisible = Visible;
    InvalidateSubtree();
  }
  RequestRender();
  RunLayout();
  if (mParent) mParent->Relayout();
  // The last row of a list moves no other when it comes or goes, but the list still changes its size.
  if (Changed && mParent && mParent->mLayout) mParent->FitToChildren();
}
