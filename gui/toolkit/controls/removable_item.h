// An entry of a list, such as a favourite: a text, perhaps an icon, and a cross that shows under the pointer.
#pragma once

#include "gui/toolkit/controls/control.h"

// The values of a removable item's `CONTROL_EVENT_ACTIVATE`.
enum REMOVABLE_ACTION : uint8_t {
  REMOVABLE_DELETE = 0,     // A click on the cross, or the Delete key.
  REMOVABLE_SECONDARY = 3,  // The third button, or F4.
};

class CRemovableItem : public CReactiveControl {
 public:
  explicit CRemovableItem(CView* Parent);

  CView* GetContentView() const override { return mBackground; }
  void ApplyProperties(const PropertyList& Properties) override;
  void SetValue(ControlValue Value) override;
  void Activate() override;
  void RefreshVisualState() override;

  void OnClick(const PointerEvent& Event) override;
  void OnThirdButtonDown(const PointerEvent& Event) override;
  void OnPointerEnter(const PointerEvent& Event) override;
  bool OnKey(InputAction Action) override;
  void OnFocusLost() override;
  void OnCurrentChanged() override { RefreshVisualState(); }
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  void OnHoverChanged(const PointerEvent& Event) override;
  bool IsOnDeleteSpot(const PointerEvent& Event) const;
  bool ShowsIcon() const;
  void FitToText(std::u16string_view Text);
  void PlaceDeleteImage();
  void ShowBackgroundOf(Look Which, bool OnlyCurrent);

  CView* const mIconView;
  CView* const mBackground;
  CTextElement* const mLabel;
  CView* const mDeleteView;
  IconPlacement mIconPlacement = IconPlacement::None;
  int32_t mLabelWidth = 200;
  uint32_t mLabelBackground = 0;
  uint32_t mFocusLabelBackground = 0;
  ImageRef mDeleteImage;
  ImageRef mHoverDeleteImage;
  bool mFitToText = false;
  bool mPointerOnSpot = false;
};
