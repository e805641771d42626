#include "gui/toolkit/views/root_element.h"

#include "gui/toolkit/text/tooltip.h"
#include "resources/image_ids.h"

namespace {

CRootElement* gRootElement;

// The mouse cursor: an arrow that starts in the middle of the parent.
CElement* InitCursorElement(CView* Parent) {
  CElement* Cursor = Create<CElement>(Parent);
  CView* View = Cursor->GetView();
  View->SetSize(Theme::CursorSize, Theme::CursorSize);
  View->SetPosition(Parent->GetWidth() / 2, Parent->GetHeight() / 2);
  View->SetDrawImage(true);
  View->SetImageResource(Img::CursorArrow);
  return Cursor;
}

}  // namespace

// The cursor is made last, so that it is composed on top of everything.
CRootElement::CRootElement(CView* Desktop)
    : CElement(Desktop), mTooltip(Create<CTooltip>(Desktop)), mCursor(InitCursorElement(Desktop)) {
  gRootElement = this;
  GetView()->SetSize(Desktop->GetWidth(), Desktop->GetHeight());
}

CRootElement::~CRootElement() { gRootElement = nullptr; }

CRootElement& CRootElement::GetInstance() { return *gRootElement; }

void SetCursorShape(CursorShape Shape) {
  if (!gRootElement) return;
  gRootElement->GetCursorView()->SetImageResource(Shape == CursorShape::Hand ? Img::CursorHand : Img::CursorArrow);
}

void MoveCursor(int32_t X, int32_t Y) {
  if (gRootElement) gRootElement->GetCursorView()->SetPosition(X, Y);
}
