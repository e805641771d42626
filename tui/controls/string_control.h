// A string question: its text in the value column, edited in a popup.
#pragma once

#include "tui/controls/setup_control.h"

class TuiStringControl : public TuiSetupControl {
 public:
  // EFI_ABORTED when the new text was too short or the driver refused it.
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;
  int GetControlHeight(const TUI_FRAME_LAYOUT& Frame) override;

 protected:
  void DrawContent() override;

 private:
  // Nothing after ESC.
  std::optional<std::u16string> RunStringEdit() const;
};
