// Puts each item at the first free place: to the right of whatever is in its way, and below it at the end of a line.
// Children that are excluded from layout stay where they are, and are flowed around.
#pragma once

#include "gui/toolkit/layouts/layout.h"

struct LayoutStyle;

class CFlowLayout : public CLayout {
 public:
  void Layout(CView* View) override;
  // Takes the margins and gaps, and scales them.
  void ApplyStyle(const LayoutStyle& Style);

  // What the items up to the first hidden one needed at the last layout, margins included.
  int32_t GetContentHeight() const { return mContentHeight; }

  int32_t LeftMargin = 0;
  int32_t TopMargin = 0;
  int32_t HGap = 0;
  int32_t VGap = 0;
  bool FromBottomRight = false;  // The last item goes into that corner, the others to its left.

 private:
  using Obstacles = std::vector<Gfx::IntRect>;

  Gfx::IntRect FindPlace(const CView* View, const CView* Item, const Obstacles& Taken) const;
  void MeasureContent();

  int32_t mContentHeight = 0;
};
