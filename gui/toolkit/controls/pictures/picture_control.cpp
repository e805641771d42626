#include "gui/toolkit/controls/pictures/picture_control.h"

CPictureControl::CPictureControl(CView* Parent)
    : CReactiveControl(Parent), mImageView(CView::Create(ContentView)), mOverlayView(CView::Create(ContentView)) {}

void CPictureControl::OnWidthChanged() {
  CControl::OnWidthChanged();
  for (CView* View : {mImageView, mOverlayView}) View->SetWidth(ContentView->GetWidth());
}

void CPictureControl::OnHeightChanged() {
  CControl::OnHeightChanged();
  for (CView* View : {mImageView, mOverlayView}) View->SetHeight(ContentView->GetHeight());
}
