// A viewport whose content can be dragged, with inertia. A vertical one moves it only up and down, and paints a thumb
// at its right edge; the other kind moves it whichever way it is too large.
#pragma once

#include <optional>

#include "gui/toolkit/input/drag.h"
#include "gui/toolkit/views/element.h"

class CScrollBar : public CElement {
 public:
  struct Thumb {
    int32_t Top;
    int32_t Length;
  };

  CScrollBar(CView* Parent, Orientation Direction);

  // `Content` is a child of this element's view.
  void SetContent(CView* Content);
  void UpdateLimits();
  // Nothing when all the content fits.
  std::optional<Thumb> GetThumb() const;
  // For owners that are about to move the content themselves.
  void StopFling() { mScroller.StopFling(); }

  void Paint(Gfx::Canvas& Canvas) override;
  void OnPointerDown(const PointerEvent& Event) override;
  void OnPointerUp(const PointerEvent& Event) override;
  void OnWidthChanged() override { UpdateLimits(); }
  void OnHeightChanged() override { UpdateLimits(); }
  void OnEvent(WIDGET_EVENT Event) override;

 private:
  bool IsPointerOnThumb() const;

  const Orientation mDirection;
  CKineticScroller mScroller;
  Weak<CView> mContent;
};
