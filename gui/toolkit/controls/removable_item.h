// An entry of a list, such as a favourite. It looks like a button, with a cross that shows under the pointer.
#pragma once

#include "gui/toolkit/controls/text/button.h"

// The values of a removable item's `CONTROL_EVENT_ACTIVATE`, which is all that it reports.
enum REMOVABLE_ACTION : uint8_t {
  REMOVABLE_DELETE = 0,     // A click on the cross, or the Delete key.
  REMOVABLE_SECONDARY = 3,  // The third button, or F4.
};

class CRemovableItem : public CButton {
 public:
  explicit CRemovableItem(CView* Parent);

  void ApplyProperties(const PropertyList& Properties) override;
  void Activate() override { Send(REMOVABLE_SECONDARY); }
  void RefreshVisualState() override;

  void OnClick(const PointerEvent& Event) override;
  void OnThirdButtonDown(const PointerEvent& Event) override;
  void OnPointerEnter(const PointerEvent& Event) override;
  bool OnKey(InputAction Action) override;
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): an item neither reports its focus nor activates on it.
  void OnFocusGained() override { CReactiveControl::OnFocusGained(); }
  void OnFocusLost() override;

 private:
  void Send(REMOVABLE_ACTION Action);
  bool IsOnDeleteSpot(const PointerEvent& Event) const;

  CView* const mDeleteView;
  ImageRef mDeleteImage;
  ImageRef mHoverDeleteImage;
  bool mPointerOnSpot = false;
};
