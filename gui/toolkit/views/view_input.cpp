// How a view passes on input and events, and finds the view under the pointer or the next one to focus.
#include "gui/toolkit/views/element.h"

// Hands input and events to the elements of views, holding a reference to the view during each
// call because the element may have it removed. Presses, releases and hovering climb to the
// nearest element, while clicks, drags and keys stay with the view itself. The focus links that
// `SetFocusLink` lays guide both the search in `FindFocusable` and the choice of the current view
// in `AdvanceCurrent`.
void CView::CallElement(PointerHandler Handler, const PointerEvent& Event) {
  const Ref Self = this;
  if (mElement) (*mElement.*Handler)(Event);
}

void CView::CallNearestElement(PointerHandler Handler, const PointerEvent& Event) {
  CView* View = this;
  while (View && !View->mElement) View = View->mParent;
  // Goes through the found view's own `CallElement`, so that the view whose element runs is the
  // one kept alive.
  if (View) View->CallElement(Handler, Event);
}

void CView::OnPointerDown(const PointerEvent& Event) { CallNearestElement(&CElement::OnPointerDown, Event); }
void CView::OnPointerUp(const PointerEvent& Event) { CallNearestElement(&CElement::OnPointerUp, Event); }
void CView::OnPointerUpElsewhere(const PointerEvent& Event) {
  CallNearestElement(&CElement::OnPointerUpElsewhere, Event);
}
void CView::OnPointerEnter(const PointerEvent& Event) { CallNearestElement(&CElement::OnPointerEnter, Event); }
void CView::OnPointerLeave(const PointerEvent& Event) { CallNearestElement(&CElement::OnPointerLeave, Event); }
void CView::OnClick(const PointerEvent& Event) { CallElement(&CElement::OnClick, Event); }
void CView::OnThirdButtonDown(const PointerEvent& Event) { CallElement(&CElement::OnThirdButtonDown, Event); }
void CView::OnPointerDrag(const PointerEvent& Event) { CallElement(&CElement::OnPointerDrag, Event); }

bool CView::OnKey(InputAction Action) {
  const Ref Self = this;
  return mElement && mElement->OnKey(Action);
}

void CView::GainFocus() {
  const Ref Self = this;
  if (mElement) mElement->OnFocusGained();
}

void CView::LoseFocus() {
  const Ref Self = this;
  if (mElement) mElement->OnFocusLost();
}

void CView::OnTimer(uint32_t TimerId) {
  const Ref Self = this;
  if (mElement) mElement->OnTimer(TimerId);
}

void CView::OnEvent(WIDGET_EVENT Event) {
  const Ref Self = this;
  if (mElement) mElement->OnEvent(Event);
}

void CView::BroadcastEvent(WIDGET_EVENT Event) {
  const Ref Self = this;
  OnEvent(Event);
  // A receiver may remove or reorder its siblings.
  std::vector<Weak<CView>> Receivers;
  // Collected after this view's own element has run, so children it has just added are included,
  // while those added by a sibling's handler are not. Destroyed ones turn null and are skipped.
  for (CView* Child : Children()) Receivers.emplace_back(Child);
  for (CView* Child : Receivers) {
    if (Child) Child->BroadcastEvent(Event);
  }
}

void CView::PostEventToAncestor(WIDGET_EVENT Event) {
  CView* View = mParent;
  while (View && !View->mElement) View = View->mParent;
  if (View) View->OnEvent(Event);
}

CView* CView::HitTest(int32_t X, int32_t Y, bool ForInput) {
  if (!mVisible) return nullptr;
  const bool Inside = ContainsPoint(X, Y);
  // Children may stick out of a view that does not clip: with a parent 100 wide and a child at 90
  // that is 40 wide, x = 120 can still hit the child.
  if (Inside || !mClipChildren) {
    for (CView* Child = mLastChild; Child; Child = Child->mPrevSibling) {
      CView* Hit = Child->HitTest(X, Y, ForInput);
      if (Hit && (!ForInput || Hit->mHitTarget)) return Hit;
    }
  }
  // Not checked against `mHitTarget` here, so the outermost call can return a view that is no hit
  // target even for input.
  return Inside ? this : nullptr;
}

CView* CView::FindFocusableForward(CView* Start) { return FindFocusable(Start, true); }
CView* CView::FindFocusableBackward(CView* Start) { return FindFocusable(Start, false); }

CView* CView::FindFocusable(CView* Start, bool Forward) {
  for (CView* View = Start; View; View = Forward ? View->mNextSibling : View->mPrevSibling) {
    if (!View->mVisible) continue;
    if (View->mElement && View->mInteractive && View->mFocusable) return View;
    // The remembered view is tried before the children in order, so a container gives the focus
    // back to where it was last.
    if (CView* Found = FindFocusable(View->mFocusLink, Forward)) return Found;
    if (CView* Found = FindFocusable(Forward ? View->mFirstChild : View->mLastChild, Forward)) return Found;
  }
  return nullptr;
}

// Links only lead downwards, so following them always ends.
void CView::SetFocusLink(CView* View) {
  if (!View || View->IsInside(this)) mFocusLink = View;
}

void CView::ChangeCurrent(bool On) {
  const Ref Self = this;
  mCurrent = On;
  if (mElement) mElement->OnCurrentChanged();
}

void CView::AdvanceCurrent() {
  if (!mChainEnabled) return;
  const Ref Self = this;
  // Cleared before the call, so the old view is no longer on record while its element reacts.
  if (CView* Previous = std::exchange(mCurrentView, nullptr)) Previous->ChangeCurrent(false);

  CView* Last = mFocusLink;
  if (!Last) return;
  while (Last->mFocusLink) Last = Last->mFocusLink;
  mCurrentView = Last;
  Last->ChangeCurrent(true);
}
