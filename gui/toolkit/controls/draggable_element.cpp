/*
 * Gives an element a clipped content view inside its insets, draws the frame behind it and hands
 * presses to one of three drag helpers. The insets and the view's size together determine the
 * content view's place and size, which the size handlers keep up to date. The drag flags are read
 * afresh at press and at release, so they must not change in between, or a helper that began is
 * not ended.
 */
#include "gui/toolkit/controls/draggable_element.h"

#include <algorithm>

namespace {

// The glow fades out this far inside the view's edge.
constexpr int32_t GlowClearance = 2;

// A view that fits its children ends where its content view ends. A trailing inset would shrink it for ever.
int32_t ContentLength(int32_t Length, int32_t Inset, bool FitsChildren) {
  // A length of 200 with an inset of 30 gives 140, or 170 when the view fits its children. The
  // result does not go below 0.
  return std::max(0, Length - (FitsChildren ? Inset : 2 * Inset));
}

}  // namespace

CDraggableElement::CDraggableElement(CView* Parent) : CElement(Parent), ContentView(CView::Create(GetView())) {
  ContentView->SetClipChildren(true);
  ContentView->SetPosition(mInsetX, mInsetY);
  GetView()->SetHasContent(true);
}

// Sets no length itself, so call it before sizing the view.
void CDraggableElement::SetInsets(int32_t X, int32_t Y) {
  mInsetX = X;
  mInsetY = Y;
  for (CView* View : {GetView(), ContentView}) {
    View->SetMarginX(X);
    View->SetMarginY(Y);
  }
  ContentView->SetPosition(X, Y);
}

// Later layers cover earlier ones: glow, outline, fill. With an inset of 10, a view of 100 by 60
// has a frame of 80 by 40, and one only 20 wide draws nothing.
void CDraggableElement::Paint(Gfx::Canvas& Canvas) {
  const CView* View = GetView();
  const Gfx::Rect Frame = Gfx::Rect::FromSize(0, 0, View->GetWidth(), View->GetHeight()).Outset(-FrameInset);
  if (Frame.IsEmpty()) return;

  const auto Draw = [&](const Gfx::Rect& Area, const Gfx::Paint& Brush) {
    CornerRadius > 0 ? Canvas.DrawRoundRect(Area, CornerRadius, Brush) : Canvas.DrawRect(Area, Brush);
  };
  if (View->GetPaintGlow()) {
    Draw(Frame, {.Color = GlowColour, .Blur = {static_cast<float>(FrameInset - GlowClearance), Gfx::BlurStyle::Outer}});
  }
  // Half a pixel further out, the stroke covers whole pixels and the fill does not tint it.
  if (View->GetPaintOutline()) {
    Draw(Frame.Outset(0.5f), {.Color = OutlineColour, .Style = Gfx::PaintStyle::Stroke, .StrokeWidth = 1});
  }
  if (View->GetPaintFill()) Draw(Frame, {.Color = OverlayColour});
}

void CDraggableElement::OnPointerDown(const PointerEvent& Event) {
  if (DragMoveEnabled) {
    GetView()->BringToFront();
    Mover.Begin();
  } else if (DragResizeEnabled) {
    Resizer.Begin();
  } else if (KineticEnabled) {
    Kinetic.Begin();
  } else {
    CElement::OnPointerDown(Event);
  }
}

// Ending a move also passes the release to the base class; ending a resize or a kinetic scroll
// does not.
void CDraggableElement::OnPointerUp(const PointerEvent& Event) {
  if (DragMoveEnabled) {
    Mover.End();
    CElement::OnPointerUp(Event);
  } else if (DragResizeEnabled) {
    Resizer.End();
  } else if (KineticEnabled) {
    Kinetic.End();
  } else {
    CElement::OnPointerUp(Event);
  }
}

void CDraggableElement::OnWidthChanged() {
  const CView* View = GetView();
  ContentView->SetWidth(ContentLength(View->GetWidth(), mInsetX, View->GetFitWidth() || View->GetFitBoth()));
}

void CDraggableElement::OnHeightChanged() {
  const CView* View = GetView();
  ContentView->SetHeight(ContentLength(View->GetHeight(), mInsetY, View->GetFitHeight() || View->GetFitBoth()));
}
