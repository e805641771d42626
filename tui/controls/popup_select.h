// A one-of question or a check box: the current option in brackets. Enter lists the options; '+' and '-' step through
// them, or move the device if the question is one place of a boot, driver or legacy order.
#pragma once

#include <memory>

#include "engine/questions/values.h"
#include "tui/controls/setup_control.h"
#include "tui/dialogs/popup_list.h"

class TuiPopupSelect : public TuiSetupControl {
 public:
  EFI_STATUS Initialize(const CONTROL_RECORD& Control) override;

  // While the popup is open, only it is drawn and it gets every key.
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;
  int GetControlHeight(const TUI_FRAME_LAYOUT& Frame) override;

 protected:
  void DrawContent() override;

  // Lets the popup act; closes it if that ended it.
  virtual EFI_STATUS HandlePopupAction(TUI_ACTION& Action);
  virtual void OnPopupClosed(bool Chosen, size_t Index);
  virtual EFI_STATUS StepInPlace(bool Up);
  // The popup's width, once it lists the options.
  virtual void FitPopupWidth(TuiPopupList& Popup) const;
  // Gives the popup the callback that notes how it ended.
  virtual void SetPopupCallback(TuiPopupList& Popup);
  void PopupDoneCallback(const TUI_CALLBACK_DATA& Data);

  bool IsOrderVariable() const;
  std::u16string OptionText(size_t Index) const;
  void ListOptionsInPopup();

  OPTION_VECTOR mList;
  size_t mCurrent = 0;
  std::unique_ptr<TuiPopupList> mPopup;

 private:
  std::optional<size_t> FindOption(uint64_t Value) const;
  bool ReadSelection();
  void RepairSelection();
  // Reads the stored choice, and repairs one that is no option.
  void SyncSelection();
  void OpenPopup();
  void StoreSelection(size_t Index);
  void MoveInOrder(bool Up);

  std::optional<bool> mPopupChosen;  // Set when the popup ends.
};
