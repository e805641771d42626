// One row of a page, such as a question's prompt and value. Its children flow from left to right, over a bar that
// lights up under the focus and the pointer. It reports `CONTROL_EVENT_ROW_FOCUS`.
#pragma once

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/layouts/flow_layout.h"

class CRowContainer : public CControl {
 public:
  explicit CRowContainer(CView* Parent);

  CView* GetContentView() const override { return mFlowView; }
  // With `Prop::FitHeight`, the row follows its children when the deferred tasks next run.
  void ApplyProperties(const PropertyList& Properties) override;

  bool OnKey(InputAction) override { return false; }
  void OnEvent(WIDGET_EVENT Event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  void FitToChildren();
  void RestoreOrder();
  void Navigate(WIDGET_EVENT Event);
  void OnFocusMoved(bool Inside);
  void ShowHighlight(uint32_t Colour);
  void HideHighlight();

  CView* const mBarView;
  CView* const mFlowView;
  const Ref<CFlowLayout> mLayout = MakeRef<CFlowLayout>();
  ROW_MODE mRowMode = ROW_MODE::PassArrows;
  bool mRowFocused = false;
  bool mRowHovered = false;
};
