// The base of the controls that show pictures: two views, one over the other, that fill the content view.
#pragma once

#include "gui/toolkit/controls/control.h"

class CPictureControl : public CReactiveControl {
 public:
  explicit CPictureControl(CView* Parent);

  CView* GetContentView() const override { return mImageView; }
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  CView* const mImageView;
  CView* const mOverlayView;
};
