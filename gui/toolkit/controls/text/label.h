// A text bound to a value, and the rows of lists, which are labels that can be activated.
#pragma once

#include "gui/toolkit/controls/text/text_control.h"

class CLabel : public CTextControl {
 public:
  explicit CLabel(CView* Parent);

  void ApplyProperties(const PropertyList& Properties) override;
  void SetValue(ControlValue Value) override;
  void RefreshVisualState() override;
  // Reports `CONTROL_EVENT_CLICK`.
  void OnClick(const PointerEvent& Event) override;

 private:
  void FitHeightToText();

  int32_t mMinHeight = 0;
};

// Receives a row's activation, with the row's index.
using CActionBinder = std::function<void(size_t Index)>;

class CListRow : public CLabel {
 public:
  CListRow(CView* Parent, int32_t Width);

  void SetActionBinder(CActionBinder Binder, size_t Index);
  // Gives the row the focus look. The focus itself stays with the list.
  void SetHighlighted(bool On);

  void ApplyProperties(const PropertyList& Properties) override;
  void Activate() override;
  void OnClick(const PointerEvent&) override { Activate(); }

 private:
  CActionBinder mActionBinder;
  size_t mRowIndex = 0;
};

// A row on its own, as wide as its parent. Enter or a click reports `CONTROL_EVENT_ACTIVATE`.
class CListRowButton : public CListRow {
 public:
  explicit CListRowButton(CView* Parent);

  bool OnKey(InputAction Action) override;
};
