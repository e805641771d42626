// A note of several lines, with a caret. Leaving the field makes the text its value, unless it is empty.
#pragma once

#include "gui/toolkit/controls/text/input_field.h"

class CMultiLineEdit : public CInputField {
 public:
  static constexpr size_t MaxLines = 9;

  explicit CMultiLineEdit(CView* Parent);

  void ApplyProperties(const PropertyList& Properties) override;
  void SetValue(ControlValue Value) override;
  void RefreshVisualState() override;

  bool OnKey(InputAction Action) override;
  void OnClick(const PointerEvent& Event) override;
  void OnFocusGained() override;
  void OnFocusLost() override;

 private:
  void ShowEditText();
  void ShowCaret(bool Shown);
  void InsertLastCharacter();
  size_t CountLines() const;
  void MoveCaretVertically(Direction Way);

  std::u16string mEditText;
  size_t mCaret = 0;
};
