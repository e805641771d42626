// A horizontal line across a row, in the control's text colour.
#pragma once

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/controls/line_element.h"

class CSeparator : public CControl {
 public:
  explicit CSeparator(CView* Parent);

  void ApplyProperties(const PropertyList& Properties) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  CView* const mLine;
};
