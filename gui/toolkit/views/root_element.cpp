#include "gui/toolkit/views/root_element.h"

#include <utility>

#include "gui/toolkit/text/tooltip.h"
#include "resources/image_ids.h"

namespace {

CRootElement* gRootElement;
// The arrow appears with the pointer's first movement, so that a machine without a pointer shows none.
bool gPointerHasMoved = false;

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
  Cursor->SetVisible(false);
  gPointerHasMoved = false;
  SetCursorShape(CursorShape::Arrow);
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
