// Stacks the title and the child nodes of a tree node under each other, indented.
#pragma once

#include "gui/toolkit/layouts/layout.h"

class CTreeLayout : public CLayout {
 public:
  void Layout(CView* View) override;

  // What the visible children needed at the last layout, margins included.
  int32_t GetContentHeight() const { return mContentHeight; }

  int32_t Indent = 0;  // Beyond the theme's.
  int32_t TopMargin = 0;
  int32_t Gap = 0;

 private:
  int32_t mContentHeight = 0;
};
