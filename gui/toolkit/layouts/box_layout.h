// Places the visible children of a view one after the other, in a row or a column.
#pragma once

#include "gui/toolkit/layouts/layout.h"

class CBoxLayout : public CLayout {
 public:
  explicit CBoxLayout(Orientation Direction) : Direction(Direction) {}

  void Layout(CView* View) override;

  Orientation Direction;
  int32_t StartOffset = 0;
  int32_t Spacing = 0;
};
