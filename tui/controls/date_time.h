// Date and time questions, edited field by field on their row. They write their own storage, which may be the clock.
#pragma once

#include "tui/controls/setup_control.h"

// Tab and Enter go to the next field; '+' and '-' write at once; typed digits are stored when the field is left.
class TuiDateTimeControl : public TuiSetupControl {
 public:
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;
  EFI_STATUS SetFocus(bool HasFocus) override;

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
  virtual void WriteStepped(EFI_TIME Value, bool Up);
  virtual void Commit();

  EFI_TIME Read() const;
  bool Write(const EFI_TIME& Value) const;

  // The prompt, then Opening, the three fields with Separator between them, and a closing bracket.
  void DrawFields(const EFI_TIME& Value, std::u16string_view Opening, char16_t Separator);

 private:
  InputAction MeaningOfClick(const TUI_ACTION& Action) const;
  void Step(bool Up);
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
  void WriteStepped(EFI_TIME Value, bool Up) override;
  void Commit() override;
};

class TuiTime : public TuiDateTimeControl {
 protected:
  void DrawContent() override;
  FieldRange RangeOf(int Field) const override;
  int GetField(const EFI_TIME& Value, int Field) const override;
  void SetField(EFI_TIME& Value, int Field, int Number) const override;
};
