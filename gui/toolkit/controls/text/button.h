// A push button, tab or menu entry: a text with an optional icon, over a picture or a colour for each look.
#pragma once

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/text/text_element.h"

class CButton : public CReactiveControl {
 public:
  explicit CButton(CView* Parent);

  CView* GetContentView() const override { return mTextBox; }
  void ApplyProperties(const PropertyList& Properties) override;
  void SetValue(ControlValue Value) override;
  void SetText(std::u16string_view Caption);

  // Reports `CONTROL_EVENT_ACTIVATE`.
  void Activate() override;
  void RefreshVisualState() override;

  void OnClick(const PointerEvent& Event) override;
  bool OnKey(InputAction Action) override { return ActivateOnEnter(Action); }
  void OnFocusGained() override;
  void OnFocusLost() override;
  void OnCurrentChanged() override { RefreshVisualState(); }
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  void OnHoverChanged(const PointerEvent& Event) override;

  CView* const mIconView;
  CView* const mTextBox;  // Holds the text, and shows the look's picture.

 public:
  CTextElement* const Text;

 private:
  static constexpr int32_t DefaultTextWidth = 200;

  void ApplyTextProperties(const PropertyList& Properties);
  bool HasIcon() const;
  void LayOutTextAlone(std::u16string_view Caption);
  void LayOutIconBesideText(std::u16string_view Caption);
  void LayOutIconAboveText(std::u16string_view Caption);
  void ShowBackdrop(Look Which, bool OnlyCurrent);
  void ShowTextBackground(Look Which);

  IconPlacement mLayoutMode = IconPlacement::None;
  int32_t mTextWidth = DefaultTextWidth;
  uint32_t mTextBackground = 0;
  uint32_t mFocusTextBackground = 0;
  bool mFitToText = false;
  bool mActivateOnFocus = false;
  bool mActivateWhenInert = false;
  bool mReportPointer = false;
};
