// An element with a padded content view, an optional frame, and a choice of what dragging does to it.
#pragma once

#include "gui/toolkit/input/drag.h"
#include "gui/toolkit/theme.h"
#include "gui/toolkit/views/element.h"

class CDraggableElement : public CElement {
 public:
  explicit CDraggableElement(CView* Parent);

  // Glow, outline and fill, as far as the view's paint flags ask for them.
  void Paint(Gfx::Canvas& Canvas) override;
  void OnPointerDown(const PointerEvent& Event) override;
  void OnPointerUp(const PointerEvent& Event) override;
  // The content view follows the view, less the insets.
  void OnWidthChanged() override;
  void OnHeightChanged() override;

  void SetInsets(int32_t X, int32_t Y);
  int32_t GetInsetX() const { return mInsetX; }
  int32_t GetInsetY() const { return mInsetY; }
  const CDragMover& GetDragMover() const { return Mover; }

  CView* const ContentView;

  uint32_t OverlayColour = Theme::WindowFill;
  uint32_t OutlineColour = Theme::WindowOutline;
  uint32_t GlowColour = Theme::Black;
  int32_t CornerRadius = 5;
  int32_t FrameInset = 10;

  // Of these, the first that is set counts.
  bool DragMoveEnabled = false;
  bool DragResizeEnabled = false;
  bool KineticEnabled = false;
  CDragMover Mover{GetView()};
  CDragResizer Resizer{GetView()};
  CKineticScroller Kinetic{GetView()};

 private:
  int32_t mInsetX = 30;
  int32_t mInsetY = 30;
};
