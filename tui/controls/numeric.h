// A numeric question, typed in its own base or stepped with '+' and '-'. Every key that leaves the field stores what
// was typed, ESC included.
#pragma once

#include "tui/controls/edit_field.h"

class TuiNumeric : public TuiEditField {
 public:
  EFI_STATUS Initialize(const CONTROL_RECORD& Control) override;
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;
  // A number is committed or refused before the focus moves on (see HandleAction), so nothing is left to end.
  EFI_STATUS SetFocus(bool HasFocus) override { return FocusWhenShown(HasFocus); }

 private:
  // Holds any signed or unsigned 64-bit value, any step from it, and anything that can be typed, so nothing wraps.
  using Number = __int128_t;

  Number FromStored(uint64_t Raw) const;
  bool IsOutOfRange(Number Value) const { return Value < mMinimum || Value > mMaximum; }
  bool IsInRange(Number Value) const { return !IsOutOfRange(Value); }
  std::optional<unsigned> DigitValue(char16_t Character) const;
  Number ParseText() const;
  void FormatNumber(Number Value);
  void ShowStoredValue();
  EFI_STATUS Commit();
  EFI_STATUS StepNumber(bool Up);

  Number mMinimum = 0;
  Number mMaximum = 0;
  Number mStep = 0;
  unsigned mRadix = 10;
  bool mSigned = false;
};
