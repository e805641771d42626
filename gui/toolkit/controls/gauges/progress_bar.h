// A bar that fills from the left. It is empty until it gets its first value.
#pragma once

#include "gui/toolkit/controls/control.h"

class CProgressBar : public CControl {
 public:
  explicit CProgressBar(CView* Parent);

  CView* GetContentView() const override { return GetView(); }
  // A percentage.
  void SetValue(ControlValue Value) override;
  // With a maximum of 0, a percentage.
  void SetValue(uint64_t Amount, uint64_t Maximum);
  void SetState(ITEM_STATE State) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

  CView* const Bar;

 private:
  void SizeBar();

  int32_t mPercent = 0;
};
