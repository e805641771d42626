// What the rows of a text-mode setup page have in common: the prompt column, the colours of each state, taking the
// focus, periodic refresh, and the order of the steps that store an edit.
#pragma once

#include <string>

#include "tui/core/color_scheme.h"
#include "tui/core/object.h"

// Set once the graphical setup has started. From then on numerics only refresh, dates drop typed digits, and neither
// is drawn; times go on working.
inline bool gTextControlHandlersReplaced = false;

// An entry of HOOK_PREPARE_SETUP_PAGES.
void ReplaceTextControlHandlers();

class TuiSetupControl : public TuiControl {
 public:
  EFI_STATUS Initialize(const CONTROL_RECORD& Control) override;

  // Draws nothing while the control is hidden or a text that it cannot do without is missing, and everything in dark
  // gray while it is grayed out.
  EFI_STATUS Draw() override;

  EFI_STATUS SetFocus(bool HasFocus) override { return FocusWhenShown(HasFocus); }

  // The rows of the prompt in the prompt column.
  int GetControlHeight(const TUI_FRAME_LAYOUT& Frame) override;

 protected:
  // Only an active control takes the focus; one that has it keeps it.
  EFI_STATUS FocusWhenShown(bool HasFocus);

  virtual void DrawContent() = 0;
  // EFI_OUT_OF_RESOURCES when the control has no text to show. Most show a blank for a missing prompt.
  virtual EFI_STATUS FindTexts() const { return EFI_SUCCESS; }
  bool HasText(EFI_STRING_ID Id) const;

  EFI_STRING_ID PromptToken() const;
  std::u16string Prompt() const;
  std::u16string Text(EFI_STRING_ID Id) const;
  bool IsReadOnly() const { return ControlInfo.Flags & CONTROL_FLAG_READ_ONLY; }

  int ValueColumn() const { return Left + mPromptWidth; }
  int ValueWidth() const { return Width - mPromptWidth; }

  // Normal on the control's background, or dark gray while it is grayed out.
  uint8_t PlainColors(uint8_t Normal) const;
  uint8_t PromptColors() const;
  uint8_t ValueColors() const;

  // Cut to one row, or wrapped if the control has several.
  void DrawInColumn(int Column, int Columns, std::u16string_view Content, uint8_t Colors) const;
  void DrawPrompt(uint8_t Colors) const;
  void DrawPrompt() const { DrawPrompt(PromptColors()); }

  // A click means something only inside the control.
  InputAction MeaningOf(const TUI_ACTION& Action) const;

  // Reads the value from its store again when the refresh period is over, unless the user is in the middle of an edit.
  EFI_STATUS RefreshOnTick();

  // The value of the standard defaults.
  uint64_t DefaultNumber() const;

  // Hands the new value to the frame, then lets an interactive question's driver accept, change or refuse it.
  EFI_STATUS StoreValue(ByteSpan Value);
  EFI_STATUS StoreNumber(uint64_t Number);
  void ReportValue(ByteSpan Value, size_t Displacement = 0) const;
  EFI_STATUS CallDriver() const;

  static void ShowRangeError();

  TextScheme mColors{};
  int mPromptWidth = 0;
  RefreshCountdown mRefresh;

 private:
  bool mGrayed = false;  // As of the Draw that is running.
};
