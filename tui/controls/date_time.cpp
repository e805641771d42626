/*
 * Shows a date or a time as three fields on one row and edits the current one. Digits collect in
 * mTyped while Editing is set, and a key other than a digit or ESC hands them to CommitField
 * before it acts itself. '+' and '-' write a stepped value at once and then read back what was
 * really stored. The date or time is not kept between keys: drawing, stepping and storing read it
 * anew, so the other fields of a running clock stay current.
 */
#include "tui/controls/date_time.h"

#include <utility>

#include "engine/forms/opcodes.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/values.h"
#include "engine/strings/strings.h"
#include "engine/strings/weekday.h"
#include "platform/uefi/text/print.h"
#include "tui/screen/drawing.h"
#include "tui/screen/text_layout.h"
#include "tui/setup/layout.h"

namespace {

// The order is that of the fields on the screen and of the rows in TuiDate::RangeOf.
enum DateField { Month, Day, Year };
constexpr uint8_t EFI_TIME::*TimeFields[] = {&EFI_TIME::Hour, &EFI_TIME::Minute, &EFI_TIME::Second};
constexpr uint8_t ShortestMonth = 28;

}  // namespace

EFI_STATUS TuiDateTimeControl::SetFocus(bool HasFocus) {
  // Gaining or losing the focus goes back to the first field; a repeated call while focused keeps
  // the current one.
  if (!Focused || !HasFocus) mField = 0;
  return FocusWhenShown(HasFocus);
}

EFI_TIME TuiDateTimeControl::Read() const {
  // Zeroed first, because the result of the read is not checked: whatever it leaves unfilled is 0.
  EFI_TIME Value{};
  GetDateTimeValue(ControlInfo, Value);
  return Value;
}

bool TuiDateTimeControl::Write(const EFI_TIME& Value) const { return !EFI_ERROR(SetDateTimeValue(ControlInfo, Value)); }

void TuiDateTimeControl::DrawFields(const EFI_TIME& Value, std::u16string_view Opening, char16_t Separator) {
  DrawPrompt();
  const uint8_t Plain = PlainColors(Foreground);
  DrawTextRun(ValueColumn(), Top, ValueWidth(), u' ', Plain);  // The weekday before may have been longer.
  DrawTextString(ValueColumn(), Top, Opening, Plain);

  int Column = ValueColumn() + GetTextColumns(Opening);
  for (int Field = 0; Field < FieldCount; ++Field) {
    const bool Current = Field == mField;
    // The width comes from the range, so month 3 is drawn as "03" and the next field always starts
    // in the same column.
    const auto Digits = Format(u"%0*d", RangeOf(Field).Digits, Current && Editing ? mTyped : GetField(Value, Field));
    DrawTextString(Column, Top, Digits, Current ? ValueColors() : Plain);
    Column += static_cast<int>(Digits.size());
    // Column moves past the separator too. With an opening of 5 columns a date has its month at 5,
    // day at 8, year at 11 and the bracket at 15, counted from ValueColumn().
    DrawTextRun(Column++, Top, 1, Field + 1 < FieldCount ? Separator : u']', Plain);
  }
}

// A click counts only as Enter, which moves to the next field. Any other becomes None:
// HandleAction then still stores pending digits, but returns EFI_UNSUPPORTED.
InputAction TuiDateTimeControl::MeaningOfClick(const TUI_ACTION& Action) const {
  const bool OnControl = gTextControlHandlersReplaced ? int64_t{Action.Click.Row} == Top : Contains(Action.Click);
  return OnControl && Action.Meaning() == InputAction::Enter ? InputAction::Enter : InputAction::None;
}

EFI_STATUS TuiDateTimeControl::HandleAction(TUI_ACTION& Action) {
  if (Action.IsTick()) return RefreshOnTick();
  if (Action.Kind == ActionKind::None || !Focused || IsReadOnly()) return EFI_UNSUPPORTED;

  const InputAction Meaning = Action.IsClick() ? MeaningOfClick(Action) : Action.Meaning();
  // The first ESC drops the typed digits and is used up by that; with nothing typed it is left to
  // the caller.
  if (Meaning == InputAction::Escape) return std::exchange(Editing, false) ? EFI_SUCCESS : EFI_UNSUPPORTED;
  if (Meaning == InputAction::Digit) {
    TypeDigit(Action.Key.UnicodeChar - u'0');
    return Draw();
  }

  // This must come before the switch: CommitField stores into mField, which Tab is about to
  // change, and '+' has to step from the number just typed.
  if (std::exchange(Editing, false)) CommitField();
  switch (Meaning) {
    case InputAction::Enter:
    case InputAction::Tab: mField = (mField + 1) % FieldCount; break;
    // FieldCount is added so that the remainder is not negative: from field 0 it gives 2.
    case InputAction::ShiftTab: mField = (mField + FieldCount - 1) % FieldCount; break;
    case InputAction::Plus: StepField(true); break;
    case InputAction::Minus: StepField(false); break;
    default: return EFI_UNSUPPORTED;
  }
  return EFI_SUCCESS;
}

// Digits enter from the right and push the oldest one out.
void TuiDateTimeControl::TypeDigit(int Digit) {
  // The first digit joins the stored number instead of replacing it. With 12 stored, a 3 gives 123
  // % 100 = 23; with the year 2024, a 5 gives 20245 % 10000 = 245, shown as 0245.
  if (!std::exchange(Editing, true)) mTyped = GetField(Read(), mField);
  int Modulus = 1;
  for (int Place = 0; Place < RangeOf(mField).Digits; ++Place) Modulus *= 10;
  mTyped = (mTyped * 10 + Digit) % Modulus;
}

void TuiDateTimeControl::StoreTyped() {
  EFI_TIME Value = Read();
  SetField(Value, mField, mTyped);
  // Called while the question still holds the old value, so it has to stay ahead of Write.
  SaveControlValue(&ControlInfo);
  Write(Value);
  if (GetClockStorage(ControlInfo.Question) == IfrClockStorage::Variable) CallDriver();
}

EFI_TIME TuiDateTimeControl::SteppedValue(bool Up) const {
  EFI_TIME Value = Read();
  const FieldRange Range = RangeOf(mField);
  int Number = GetField(Value, mField) + (Up ? 1 : -1);
  // Nothing is carried into another field: minute 59 goes up to 60, above Highest, and becomes 0
  // with the hour unchanged. Month 1 goes down to 0 and becomes 12.
  if (Number < Range.Lowest || Number > Range.Highest) Number = Up ? Range.Lowest : Range.Highest;
  SetField(Value, mField, Number);
  return Value;
}

void TuiDateTimeControl::ShowStepped() {
  // Read back and not taken from the stepped value, so that a refused write shows the number that
  // is still stored.
  mTyped = GetField(Read(), mField);
  Editing = true;
}

int TuiDateTimeControl::GetDateTimeHeight(const TUI_FRAME_LAYOUT& Frame) const {
  return CountWrappedLines(Prompt(), mPromptWidth - Frame.Column - gPromptMargin);
}

EFI_STATUS TuiDate::Draw() { return gTextControlHandlersReplaced ? EFI_UNSUPPORTED : TuiDateTimeControl::Draw(); }

void TuiDate::DrawContent() {
  const EFI_TIME Date = Read();
  const std::u16string Weekday = GetHiiString(GetWeekdayStringId(Date));
  DrawFields(Date, Format(u"[%s ", Weekday.empty() ? u" " : Weekday), u'/');
}

TuiDate::FieldRange TuiDate::RangeOf(int Field) const {
  // The day goes to 31 whatever the month; DateIncrement and DateDecrement deal with the dates
  // that are refused because of it.
  constexpr FieldRange Ranges[] = {{1, 12, 2}, {1, 31, 2}, {0, 9999, 4}};
  return Ranges[Field];
}

int TuiDate::GetField(const EFI_TIME& Value, int Field) const {
  return Field == Month ? Value.Month : Field == Day ? Value.Day : Value.Year;
}

void TuiDate::SetField(EFI_TIME& Value, int Field, int Number) const {
  if (Field == Month) Value.Month = static_cast<uint8_t>(Number);
  if (Field == Day) Value.Day = static_cast<uint8_t>(Number);
  if (Field == Year) Value.Year = static_cast<uint16_t>(Number);
}

// The clock refuses a day that the month lacks: then the first of the month. If it refuses that too, the year is
// beyond it and the date stays.
void TuiDate::DateIncrement() {
  EFI_TIME Value = SteppedValue(true);
  // January 31 with the month stepped up gives February 31, which is refused, and then February 1.
  // If the day is 1 already, a second try would be the same date.
  if (!Write(Value) && Value.Day != 1) {
    Value.Day = 1;
    Write(Value);
  }
  ShowStepped();
}

// From the 31st of a month to a shorter one, the last day that the clock takes.
void TuiDate::DateDecrement() {
  // March 31 with the month stepped down tries February 31, 30, 29 and 28 until one is taken. A
  // day of 28 or less is tried just once, so the loop ends even if the clock refuses the month or
  // year itself.
  EFI_TIME Value = SteppedValue(false);
  while (!Write(Value) && Value.Day > ShortestMonth) --Value.Day;
  ShowStepped();
}

// Once the graphical setup has started, typed digits are only shown.
void TuiDate::DateCommit() {
  if (!gTextControlHandlersReplaced) StoreTyped();
}

void TuiTime::DrawContent() { DrawFields(Read(), u"[", u':'); }

TuiTime::FieldRange TuiTime::RangeOf(int Field) const { return {0, TimeFields[Field] == &EFI_TIME::Hour ? 23 : 59, 2}; }

int TuiTime::GetField(const EFI_TIME& Value, int Field) const { return Value.*TimeFields[Field]; }

void TuiTime::SetField(EFI_TIME& Value, int Field, int Number) const {
  Value.*TimeFields[Field] = static_cast<uint8_t>(Number);
}

void TuiTime::TimeIncrement() {
  // The write comes first because ShowStepped reads the stored time again.
  Write(SteppedValue(true));
  ShowStepped();
}

void TuiTime::TimeDecrement() {
  Write(SteppedValue(false));
  ShowStepped();
}
