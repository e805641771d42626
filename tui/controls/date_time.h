// Date and time questions, edited field by field on their row. They write their own storage, which may be the clock.
#pragma once

#include "tui/controls/setup_control.h"

// Tab and Enter go to the next field; '+' and '-' write at once; typed digits are stored when the field is left.
class TuiDateTimeControl : public TuiSetupControl {
 public:
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;
  EFI_STATUS SetFocus(bool HasFocus) override;
  int GetControlHeight(const TUI_FRAME_LAYOUT& Frame) override { return GetDateTimeHeight(Frame); }

 protected:
  static constexpr int FieldCount = 3;

  struct FieldRange {
    int Lowest;
    int Highest;
    int Digits;
  };

  virtual FieldRange RangeOf(int Field) const = 0;
  virtual int GetField(const EFI_TIME& Value, int Field) const = 0;
  virtual void SetField(EFI_TIME& Value, int Field, int Number) const = 0;

  // '+' or '-' on the current field, written at once.
  virtual void StepField(bool Up) = 0;
  // Stores the digits typed into the current field.
  virtual void CommitField() = 0;

  EFI_TIME Read() const;
  bool Write(const EFI_TIME& Value) const;

  // The stored value with the current field one step further, wrapping round at both ends.
  EFI_TIME SteppedValue(bool Up) const;
  // The field goes on showing what was stored, until the next key.
  void ShowStepped();
  void StoreTyped();

  // Only the prompt can take more than one row.
  int GetDateTimeHeight(const TUI_FRAME_LAYOUT& Frame) const;

  // The prompt, then Opening, the three fields with Separator between them, and a closing bracket.
  void DrawFields(const EFI_TIME& Value, std::u16string_view Opening, char16_t Separator);

 private:
  InputAction MeaningOfClick(const TUI_ACTION& Action) const;
  void TypeDigit(int Digit);

  int mField = 0;
  int mTyped = 0;  // What the current field shows while Editing.
};

// Month, day and year, behind the weekday.
class TuiDate : public TuiDateTimeControl {
 public:
  EFI_STATUS Draw() override;

 protected:
  void DrawContent() override;
  FieldRange RangeOf(int Field) const override;
  int GetField(const EFI_TIME& Value, int Field) const override;
  void SetField(EFI_TIME& Value, int Field, int Number) const override;
  void StepField(bool Up) override { Up ? DateIncrement() : DateDecrement(); }
  void CommitField() override { DateCommit(); }

 private:
  void DateIncrement();
  void DateDecrement();
  void DateCommit();
};

class TuiTime : public TuiDateTimeControl {
 protected:
  void DrawContent() override;
  FieldRange RangeOf(int Field) const override;
  int GetField(const EFI_TIME& Value, int Field) const override;
  void SetField(EFI_TIME& Value, int Field, int Number) const override;
  void StepField(bool Up) override { Up ? TimeIncrement() : TimeDecrement(); }
  void CommitField() override { TimeCommit(); }

 private:
  // Hour, minute and second wrap round, and the clock takes every value.
  void TimeIncrement();
  void TimeDecrement();
  void TimeCommit() { StoreTyped(); }
};
