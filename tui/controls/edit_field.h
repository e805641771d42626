// Text entry in place, on the control's own row. The base of the numeric control.
#pragma once

#include "tui/controls/setup_control.h"

class TuiEditField : public TuiSetupControl {
 public:
  EFI_STATUS Initialize(const CONTROL_RECORD& Control) override;

  // Enter reports the text; ESC, up and down bring back the text from before the edit.
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;
  EFI_STATUS SetFocus(bool HasFocus) override;

 protected:
  void DrawContent() override;

  // The first character replaces the whole text.
  EFI_STATUS Type(char16_t Character);
  EFI_STATUS Backspace();
  EFI_STATUS CancelEdit();

  std::u16string mText;

 private:
  void BeginEdit();

  std::u16string mBackup;
  size_t mMaxChars = 0;
};
