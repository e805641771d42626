#include "gui/toolkit/views/root_element.h"

#include <utility>

#include "gui/toolkit/text/tooltip.h"
#include "resources/image_ids.h"

namespace {

CRootElement* gRootElement;
// The arrow appears with the pointer's first movement, so that a machine without a pointer shows none.
bool gPointerHasMoved = false;

// The mouse cursor: an arrow that waits in the middle of the parent, hidden until the pointer moves.
CElement* InitCursorElement(CView* Parent) {
  CElement* Cursor = Create<CElement>(Parent);
  CView* View = Cursor->GetView();
  View->SetSize(Theme::CursorSize, Theme::CursorSize);
  View->SetPosition(Parent->GetWidth() / 2, Parent->GetHeight() / 2);
  View->SetDrawImage(true);
  View->SetImageResource(Img::CursorArrow);
  View->SetVisible(false);
  return Cursor;
}

}  // namespace

// The cursor is made last, so that it is composed on top of everything.
CRootElement::CRootElement(CView* Desktop)
    : CElement(Desktop), mTooltip(Create<CTooltip>(Desktop)), mCursor(InitCursorElement(Desktop)) {
  gRootElement = this;
  Desktop->AddRef();
  GetView()->SetSize(Desktop->GetWidth(), Desktop->GetHeight());
  gPointerHasMoved = false;
}

CRootElement::~CRootElement() { gRootElement = nullptr; }

CRootElement& CRootElement::GetInstance() { return *gRootElement; }

void SetCursorShape(CursorShape Shape) {
  if (!gRootElement) return;
  gRootElement->GetCursorView()->SetImageResource(Shape == CursorShape::Hand ? Img::CursorHand : Img::CursorArrow);
}

void MoveCursor(int32_t X, int32_t Y) {
  if (!gRootElement) return;
  CView* Cursor = gRootElement->GetCursorView();
  Cursor->SetPosition(X, Y);
  if (!std::exchange(gPointerHasMoved, true)) Cursor->SetVisible(true);
}
