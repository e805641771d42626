// Paints a dividing line in its view's foreground colour.
#pragma once

#include "gui/toolkit/views/element.h"

enum class LineStyle : uint8_t {
  Hairline,  // Along the bottom edge, or the right one.
  Band,      // Fills the view.
  GlowFromRight,
  GlowFromLeft,
  GlowFromMiddle,
};

class CLineElement : public CElement {
 public:
  using CElement::CElement;

  void Paint(Gfx::Canvas& Canvas) override;

  LineStyle Style = LineStyle::Band;
  bool Vertical = false;
};
