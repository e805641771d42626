#include "gui/toolkit/views/root_element.h"

#include "gui/toolkit/text/tooltip.h"
#include "resources/image_ids.h"

namespace {

CRootElement* gRootElement;

}  // namespace

// The cursor is made last, so that it is composed on top of everything.
CRootElement::CRootElement(CView* Desktop)
    : CElement(Desktop), mTooltip(Create<CTooltip>(Desktop)), mCursor(Create<CElement>(Desktop)) {
  gRootElement = this;
  GetView()->SetSize(Desktop->GetWidth(), Desktop->GetHeight());

  CView* Cursor = GetCursorView();
  Cursor->SetSize(Theme::CursorSize, Theme::CursorSize);
  Cursor->SetPosition(Desktop->GetWidth() / 2, Desktop->GetHeight() / 2);
  Cursor->SetDrawImage(true);
  SetCursorShape(CursorShape::Arrow);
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
