// Any call on a view may destroy views, or run a modal loop that dispatches more input. So the dispatcher brings its
// own state up to date before each call, and keeps only weak references across one.
#include "gui/toolkit/input/pointer_dispatcher.h"

#include <cstdlib>

#include "gui/toolkit/input/focus_chain.h"

namespace {

constexpr int32_t ClickDistance = 20;

using Handler = void (CView::*)(const PointerEvent&);

void DeliverRelativeTo(const CView* Origin, CView* Target, Handler Call, int32_t X, int32_t Y, const Ref<CView> Hit) {
  if (Target) (Target->*Call)({X - Origin->GetAbsX(), Y - Origin->GetAbsY(), Hit});
}

void Deliver(CView* Target, Handler Call, int32_t X, int32_t Y, CView* Hit) {
  DeliverRelativeTo(Target, Target, Call, X, Y, Hit);
}

}  // namespace

CPointerDispatcher& CPointerDispatcher::GetInstance() {
  static auto* const Instance = new CPointerDispatcher;
  return *Instance;
}

void CPointerDispatcher::PushRoot(CView* Root) { mRoots.emplace_back(Root); }

void CPointerDispatcher::PopRoot() {
  if (!mRoots.empty()) mRoots.pop_back();
}

CView* CPointerDispatcher::HitTest(int32_t X, int32_t Y) const {
  return !mRoots.empty() && mRoots.back() ? mRoots.back()->HitTest(X, Y, true) : nullptr;
}

void CPointerDispatcher::OnPointerMove(int32_t X, int32_t Y) {
  const Weak Hit = HitTest(X, Y);
  if (mHovered.Get() != Hit.Get()) {
    CView* Left = std::exchange(mHovered, nullptr);
    Deliver(Left, &CView::OnPointerLeave, X, Y, Left);
  }
  if (mPressed) return Deliver(mPressed, &CView::OnPointerDrag, X, Y, Hit);
  mHovered = Hit;
  Deliver(Hit, &CView::OnPointerEnter, X, Y, Hit);
}

void CPointerDispatcher::OnFirstButtonDown(int32_t X, int32_t Y) {
  CView* Hit = HitTest(X, Y);
  if (!Hit) return;
  mPressed = Hit;
  mPress = {X, Y};
  Deliver(Hit, &CView::OnPointerDown, X, Y, Hit);
}

// Only where the button comes up counts: a hand that shakes, or a drag that comes back, still clicks.
void CPointerDispatcher::OnFirstButtonUp(int32_t X, int32_t Y) {
  EndPress(X, Y, mPress && std::abs(X - mPress->X) <= ClickDistance && std::abs(Y - mPress->Y) <= ClickDistance);
}

// The view is told, or it would keep its highlight when the pointer has long moved on.
void CPointerDispatcher::ResetHover() {
  CView* Left = std::exchange(mHovered, nullptr);
  Deliver(Left, &CView::OnPointerLeave, 0, 0, Left);
}

// The view now under the pointer is hovered, and only that one. A press keeps its capture.
void CPointerDispatcher::RefreshHover(int32_t X, int32_t Y) {
  if (mPressed || HitTest(X, Y) == mHovered.Get()) return;
  OnPointerMove(X, Y);
}

void CPointerDispatcher::ReleaseCapture() { EndPress(0, 0, false); }

void CPointerDispatcher::EndPress(int32_t X, int32_t Y, bool IsClick) {
  mPress.reset();
  const Weak<CView> Pressed = std::exchange(mPressed, nullptr);
  if (!Pressed) return;

  CFocusChain& Chain = CFocusChain::GetInstance();
  const Weak Hit = HitTest(X, Y);
  CView* Focused = Chain.GetFocusedView();
  const bool FocusIsElsewhere = Focused && Focused != Pressed;
  if (FocusIsElsewhere)
    DeliverRelativeTo(Hit ? Hit.Get() : Focused, Focused, &CView::OnPointerUpElsewhere, X, Y, Hit.Get());
  Deliver(Pressed, &CView::OnPointerUp, X, Y, Hit);
  if (!IsClick) return;
  if (FocusIsElsewhere) Chain.SetFocus(Pressed);
  Deliver(Pressed, &CView::OnClick, X, Y, Hit);
}

// No view does anything with the second button, but it holds the capture like the first.
void CPointerDispatcher::OnSecondButtonDown(int32_t X, int32_t Y) {
  if (CView* Hit = HitTest(X, Y)) mPressed = Hit;
}

void CPointerDispatcher::OnSecondButtonUp(int32_t, int32_t) { mPressed = nullptr; }

void CPointerDispatcher::OnThirdButtonDown(int32_t X, int32_t Y) {
  CView* Hit = HitTest(X, Y);
  Deliver(Hit, &CView::OnThirdButtonDown, X, Y, Hit);
}
