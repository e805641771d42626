#include "gui/toolkit/controls/pictures/image_button.h"

void CImageButton::Activate() {
  const Ref<CControl> Hold = this;
  SendActivateEvent();
  RefreshVisualState();
}

void CImageButton::OnClick(const PointerEvent&) {
  if (IsEnabled()) Activate();
}

void CImageButton::RefreshVisualState() {
  const ImageRef& AtRest = Selected ? Image.Hover : Image.Normal;
  const Look Which = GetLook();
  if (Which == Look::Hover || Which == Look::HoverFocus) {
    if (Image.Hover) ShowImage(mImageView, Selected ? Image.HoverFocus : Image.Focus);
  } else {
    ShowImage(mImageView, Which == Look::Focus && !Selected ? Image.Focus : AtRest);
  }

  if (Which == Look::Focus && Selected) {
    ShowImage(mOverlayView, Image.Focus);
  } else if (mOverlayView->GetDrawImage()) {
    mOverlayView->SetDrawImage(false);
  }
}
