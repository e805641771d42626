// Makes the children of a view the draggable points of a fan curve, and keeps them in order while one is dragged.
#pragma once

#include "gui/toolkit/layouts/layout.h"

class CCurvePointLayout : public CLayout {
 public:
  explicit CCurvePointLayout(CView* Container);

  // The page places the handles, and the stacking order tells which was pressed last.
  void Layout(CView*) override {}
  void ApplyOrder(CView*) override {}
  // Handles beyond the points of a curve are left alone.
  void OnChildAdded(CView* Container, CView* Handle) override;
  void OnChildRemoved(CView* Container, CView* Handle) override;

  bool Enabled = true;

 private:
  using Rule = void (CCurvePointLayout::*)(size_t Moved);

  void Enforce(Rule Keep, CDeferredTask& Task);
  void KeepTemperaturesApart(size_t Moved);
  void KeepDutyRising(size_t Moved);

  CView* const mContainer;
  const Ref<CDeferredTask> mXTask;
  const Ref<CDeferredTask> mYTask;
};

void HideCurveTooltip();
