/*
 * Edits a text on its own row and keeps the text from before the edit, so that it can be brought
 * back. Type and Backspace start an edit on their first call; Enter reports the text as bytes, and
 * CancelEdit restores the backup. HandleAction takes no characters itself: a derived control
 * passes them to Type.
 */
#include "tui/controls/edit_field.h"

#include <algorithm>

#include "engine/questions/values.h"
#include "tui/screen/drawing.h"
#include "tui/screen/text_layout.h"
#include "tui/setup/layout.h"

namespace {

// Room for the decimal digits of each byte, and for the sign of a lone one.
constexpr size_t CharsPerByte = 3;
constexpr size_t MinChars = 4;

}  // namespace

EFI_STATUS TuiEditField::Initialize(const CONTROL_RECORD& Control) {
  if (const auto Result = TuiSetupControl::Initialize(Control); EFI_ERROR(Result)) return Result;
  // One byte gets max(3, 4) = 4 characters, enough for "-128"; two bytes get 6.
  mMaxChars = std::max(CharsPerByte * GetControlDataWidth(Control), MinChars);
  mText = GetControlText(Control);
  return EFI_SUCCESS;
}

EFI_STATUS TuiEditField::SetFocus(bool HasFocus) {
  if (!HasFocus) Editing = false;
  return FocusWhenShown(HasFocus);
}

void TuiEditField::DrawContent() {
  DrawPrompt();
  const uint8_t FocusedColors = (Editing ? mColors.Edit : mColors.FocusedValue) | mColors.EditBackground;
  const uint8_t Colors = Focused ? FocusedColors : ValueColors();
  const int VisibleChars = std::min(static_cast<int>(mMaxChars), ValueWidth() - gPromptMargin);
  // Blanks go first, so a text that has become shorter leaves no old characters behind it.
  DrawTextRun(ValueColumn(), Top, VisibleChars, u' ', Colors);
  if (ControlInfo.Is(IfrOp::Password)) {
    DrawTextRun(ValueColumn(), Top, std::min(GetTextColumns(mText), VisibleChars), u'*', Colors);
  } else {
    DrawTextString(ValueColumn(), Top, mText, Colors);
  }
}

EFI_STATUS TuiEditField::HandleAction(TUI_ACTION& Action) {
  switch (Action.KeyMeaning()) {
    case InputAction::Left:
    // Swallowed during an edit, so that they do not reach the caller as unused keys.
    case InputAction::Right: return Editing ? EFI_SUCCESS : EFI_UNSUPPORTED;
    case InputAction::Up:
    case InputAction::Down:
    case InputAction::Escape: return CancelEdit();
    case InputAction::Backspace: return Backspace();
    case InputAction::Enter:
      ReportValue(TextToBytes(mText, GetControlDataWidth(ControlInfo)));
      Editing = false;
      // The qualified call skips TuiNumeric::Draw, which would reload the stored value once
      // Editing is off.
      return TuiEditField::Draw();
    default: return EFI_UNSUPPORTED;
  }
}

EFI_STATUS TuiEditField::Type(char16_t Character) {
  // The limit does not hold for the first character, since that one replaces the text, however
  // long.
  if (Editing && mText.size() >= mMaxChars) return EFI_UNSUPPORTED;
  if (!Editing) {
    BeginEdit();
    mText.clear();
  }
  mText += Character;
  return TuiEditField::Draw();
}

EFI_STATUS TuiEditField::Backspace() {
  if (mText.empty()) return EFI_UNSUPPORTED;
  // Unlike Type, this keeps the old text and takes off just its last character.
  if (!Editing) BeginEdit();
  mText.pop_back();
  return TuiEditField::Draw();
}

EFI_STATUS TuiEditField::CancelEdit() {
  if (!Editing) return EFI_UNSUPPORTED;
  mText = mBackup;
  Editing = false;
  return TuiEditField::Draw();
}

void TuiEditField::BeginEdit() {
  // Has to run before the text is changed, or CancelEdit would bring back the changed one.
  mBackup = mText;
  Editing = true;
}
