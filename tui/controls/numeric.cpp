/*
 * Turns the text editor into a number editor with a base, a range and a step. Stored bits become a
 * wide signed Number through FromStored, are shown as text, and come back through ParseText; the
 * range is checked before anything is stored. While no edit is under way, each draw reloads the
 * stored value, so the text follows changes made elsewhere.
 */
#include "tui/controls/numeric.h"

#include <algorithm>

#include "engine/forms/opcodes.h"
#include "engine/questions/values.h"
#include "platform/uefi/text/print.h"

EFI_STATUS TuiNumeric::Initialize(const CONTROL_RECORD& Control) {
  if (const auto Result = TuiEditField::Initialize(Control); EFI_ERROR(Result)) return Result;
  const uint8_t Display = GetNumericDisplay(Control.Question);
  // Sign and base must be known before the limits are read, because FromStored depends on mSigned
  // and ShowStoredValue on both.
  mSigned = Display == IfrNumericFlag::DisplaySigned;
  mRadix = Display == IfrNumericFlag::DisplayHex ? 16 : 10;
  mMinimum = FromStored(GetMinimum(Control.Question));
  mMaximum = FromStored(GetMaximum(Control.Question));
  mStep = GetStep(Control.Question);
  ShowStoredValue();
  return EFI_SUCCESS;
}

TuiNumeric::Number TuiNumeric::FromStored(uint64_t Raw) const {
  if (!mSigned) return Raw;
  // Moves the sign bit of a narrow value to bit 63, and the arithmetic shift back copies it down:
  // one byte 0xFF is shifted by 56 and gives -1. The clamp keeps the shift below 64 when the width
  // is 0.
  const size_t UnusedBits = 64 - 8 * std::clamp<size_t>(GetQuestionWidth(ControlInfo.Question), 1, sizeof Raw);
  return static_cast<int64_t>(Raw << UnusedBits) >> UnusedBits;
}

std::optional<unsigned> TuiNumeric::DigitValue(char16_t Character) const {
  const char16_t Lower = Character >= u'A' && Character <= u'Z' ? Character - u'A' + u'a' : Character;
  const size_t Value = std::u16string_view{u"0123456789abcdef"}.find(Lower);
  // A character that is not found gives npos, which is above either base, so it fails the same
  // test as 'a' (10) in a decimal field.
  return Value < mRadix ? std::optional<unsigned>{Value} : std::nullopt;
}

// An empty text, or one with two minus signs, stands for the minimum.
TuiNumeric::Number TuiNumeric::ParseText() const {
  std::u16string_view Digits = mText;
  const bool Negative = Digits.starts_with(u'-');
  if (Negative || Digits.starts_with(u'+')) Digits.remove_prefix(1);
  if (mText.empty() || (Negative && Digits.find(u'-') != Digits.npos)) return mMinimum;

  Number Value = 0;
  for (const char16_t Character : Digits) {
    const auto Digit = DigitValue(Character);
    // Reading stops at the first character that is no digit, so "12-3" is 12, and a lone "-" is 0.
    // In hexadecimal "1F" is 1 * 16 + 15 = 31.
    if (!Digit) break;
    Value = Value * mRadix + *Digit;
  }
  return Negative ? -Value : Value;
}

void TuiNumeric::FormatNumber(Number Value) {
  mText = mSigned ? Format(u"%d", static_cast<int64_t>(Value))
                  : Format(mRadix == 16 ? u"%x" : u"%u", static_cast<uint64_t>(Value));
}

// A stored value outside the range is shown as the default, without being written back.
void TuiNumeric::ShowStoredValue() {
  Number Value = FromStored(GetControlNumber(ControlInfo));
  // With a range of 1 to 10 and a default of 20, a stored 0 is shown as 10. If the limits are the
  // wrong way round this yields mMaximum, where std::clamp would be undefined.
  if (IsOutOfRange(Value)) Value = std::min(std::max(FromStored(DefaultNumber()), mMinimum), mMaximum);
  FormatNumber(Value);
}

EFI_STATUS TuiNumeric::Draw() {
  if (gTextControlHandlersReplaced) return EFI_UNSUPPORTED;
  if (!Editing) ShowStoredValue();
  return TuiEditField::Draw();
}

EFI_STATUS TuiNumeric::HandleAction(TUI_ACTION& Action) {
  if (Action.IsTick()) return RefreshOnTick();
  if (gTextControlHandlersReplaced || IsReadOnly()) return EFI_UNSUPPORTED;

  const InputAction Meaning = MeaningOf(Action);
  // Enter stores the text even when nothing was typed, so a default shown in place of a stored
  // value outside the range is then written.
  if (Meaning == InputAction::Enter) return Commit();
  if (!Action.IsKey()) return EFI_UNSUPPORTED;

  const char16_t Character = Action.Key.UnicodeChar;
  switch (Meaning) {
    case InputAction::Plus:
    case InputAction::Minus:
      // Outside an edit the two keys step the number; within one they are signs, which only a
      // signed field accepts.
      if (!Editing) return StepNumber(Meaning == InputAction::Plus);
      return mSigned ? Type(Character) : EFI_UNSUPPORTED;
    case InputAction::Backspace: return Backspace();
    case InputAction::Letter:
    case InputAction::Digit: return DigitValue(Character) ? Type(Character) : EFI_UNSUPPORTED;
    default:
      if (Editing) Commit();
      return EFI_UNSUPPORTED;  // The frame still moves the focus.
  }
}

EFI_STATUS TuiNumeric::Commit() {
  const Number Value = ParseText();
  if (IsInRange(Value)) {
    Editing = false;
    StoreNumber(static_cast<uint64_t>(Value));
  } else {
    // The refused text is dropped for the one from before the edit, and the key still counts as
    // handled.
    ShowRangeError();
    CancelEdit();
  }
  return EFI_SUCCESS;
}

// Stops at the ends of the range.
EFI_STATUS TuiNumeric::StepNumber(bool Up) {
  if (mStep == 0) return EFI_UNSUPPORTED;
  // Steps from the number shown, not from the stored one. A step past the end is dropped, not cut
  // to fit: with a maximum of 10 and a step of 4, 8 stays 8.
  const Number Stepped = ParseText() + (Up ? mStep : -mStep);
  if (IsInRange(Stepped)) StoreNumber(static_cast<uint64_t>(Stepped));
  return Draw();
}
