#include "gui/toolkit/views/element.h"

namespace {

void Bubble(const CView* View, void (CView::*Handler)(const PointerEvent&), const PointerEvent& Event) {
  if (CView* Parent = View->GetParent()) (Parent->*Handler)(Event);
}

}  // namespace

CElement::CElement(CView* Parent) : mView(CView::Create(Parent)) { mView->SetElement(this); }

void CElement::OnPointerDown(const PointerEvent& Event) { Bubble(mView, &CView::OnPointerDown, Event); }
void CElement::OnPointerUp(const PointerEvent& Event) { Bubble(mView, &CView::OnPointerUp, Event); }
void CElement::OnPointerUpElsewhere(const PointerEvent& Event) { Bubble(mView, &CView::OnPointerUpElsewhere, Event); }
void CElement::OnClick(const PointerEvent& Event) { Bubble(mView, &CView::OnClick, Event); }
void CElement::OnThirdButtonDown(const PointerEvent& Event) { Bubble(mView, &CView::OnThirdButtonDown, Event); }
void CElement::OnPointerEnter(const PointerEvent& Event) { Bubble(mView, &CView::OnPointerEnter, Event); }
void CElement::OnPointerLeave(const PointerEvent& Event) { Bubble(mView, &CView::OnPointerLeave, Event); }
