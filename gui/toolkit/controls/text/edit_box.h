// A one-line field for a number, a text or a password. Enter checks what was typed and reports it with
// `CONTROL_EVENT_ACTIVATE`. With `Prop::AutoCommit`, so does leaving the field, and the first key replaces the value.
#pragma once

#include "gui/toolkit/controls/text/input_field.h"

class CEditBox : public CInputField {
 public:
  explicit CEditBox(CView* Parent);

  void ApplyProperties(const PropertyList& Properties) override;
  void SetValue(ControlValue Value) override;
  void RefreshVisualState() override;

  bool OnKey(InputAction Action) override;
  void OnClick(const PointerEvent& Event) override;
  void OnPointerUpElsewhere(const PointerEvent& Event) override;
  void OnFocusLost() override;

 private:
  bool IsPassword() const { return GetValueType() == VALUE_PASSWORD; }
  bool CanEdit() const { return mValueText && GetLengthLimits().MaxLength > 0; }
  bool HasRoom() const { return mEditText.size() < GetLengthLimits().MaxLength; }
  void RestoreValueText();
  // A label that is sized to its text sizes the field.
  void ShowEditText();

  bool HandleEditingKey(InputAction Action);
  bool TypeCharacter(InputAction Action);
  bool TypeSpace();
  bool TypeSign(InputAction Action);
  bool Backspace();
  bool Store(InputAction Action, char16_t Character);
  void ReportBeginOfEdit();
  char16_t ReportPasswordKey(InputAction Action, char16_t Character);
  void StepNumber(InputAction Action);

  void CommitIfPending();
  void Commit();
  void CommitPassword();
  void CommitText();
  void CommitNumber();

  std::optional<std::u16string> mValueText;  // What comes back when an entry is refused.
  std::u16string mEditText;
  bool mAutoCommit = false;
  bool mEditing = false;
};
