// An ordered-list question: one row for each option, in the stored order. Inside its popup '+', '-' and dragging move
// an option; the order is stored however the popup is closed.
#pragma once

#include "tui/controls/popup_select.h"

class TuiOrderedList : public TuiPopupSelect {
 public:
  int GetControlHeight(const TUI_FRAME_LAYOUT& Frame) override;

 protected:
  void DrawContent() override;
  EFI_STATUS HandlePopupAction(TUI_ACTION& Action) override;
  void OnPopupClosed(bool Chosen, size_t Index) override;
  EFI_STATUS StepInPlace(bool) override { return EFI_UNSUPPORTED; }
  void FitPopupWidth(TuiPopupList& Popup) const override;
  void SetPopupCallback(TuiPopupList& Popup) override;

 private:
  size_t ElementWidth() const;
  void SyncOrder();
  InputAction FollowDrag(const TUI_ACTION& Click);
  void MoveOrderedItem(bool Up);
  void CommitOrder();
  // The chosen row becomes the current one too.
  void OrderedPopupDoneCallback(const TUI_CALLBACK_DATA& Data);

  bool mDragging = false;
};
