#include "gui/toolkit/controls/pictures/fade_image_button.h"

void CFadeImageButton::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  ShowImage(mImageView, Image.Normal);
  if (Image.Normal) SetBackImage(Image.Normal);
}

void CFadeImageButton::RefreshVisualState() {
  if (GetState() != ITEM_STATE_GRAYED && !mHovered) ShowImage(mImageView, Image.Normal);
}

void CFadeImageButton::OnClick(const PointerEvent&) {
  if (IsEnabled() && HasOwner()) Report(CONTROL_EVENT_ACTIVATE);
}

void CFadeImageButton::SetImageId(uint16_t Id) {
  Image.Normal.Id = Id;
  if (Id != 0) ShowImage(mImageView, Image.Normal);
}

void CFadeImageButton::StartFade() {
  if (mFade.IsActive()) OnAnimationEnd(OwnAnimationId);
  mOverlayView->SetDrawImage(true);
  OnAnimationStep(OwnAnimationId, 0);
  mFade.Start();
}

void CFadeImageButton::OnAnimationStep(uint32_t, double Fraction) {
  const int32_t FullWidth = ContentView->GetWidth();
  if (ResizeMode) {
    mOverlayView->SetAlpha(0);
    mImageView->SetWidth(Interpolate(0, FullWidth, Fraction));
  } else {
    mOverlayView->SetAlpha(Gfx::OpaqueAlpha - Interpolate(0, Gfx::OpaqueAlpha, Fraction));
    mImageView->SetX(Interpolate(FullWidth, 0, Fraction));
  }
}

void CFadeImageButton::OnAnimationEnd(uint32_t) {
  mOverlayView->SetDrawImage(false);
  mImageView->SetX(0);
  mImageView->SetWidth(ContentView->GetWidth());
}
