#include "gui/toolkit/controls/text/multi_line_edit.h"

#include <algorithm>

#include "gui/toolkit/controls/page_services.h"
#include "gui/toolkit/values/value_converter.h"

namespace {

constexpr float LineGap = 26;
// A click this far below a baseline, among the descenders, still means that line.
constexpr int32_t BaselineSlack = 5;

}  // namespace

CMultiLineEdit::CMultiLineEdit(CView* Parent) : CInputField(Parent) { Text->LineGap = LineGap; }

void CMultiLineEdit::SetValue(ControlValue Value) {
  CControl::SetValue(std::move(Value));
  const std::u16string Shown = FormatValue(GetValue()).value_or(u"");
  mEditText = Shown.substr(0, GetLengthLimits().MaxLength);
  mCaret = std::min(mCaret, mEditText.size());
  Text->CaretIndex = mCaret;
  Text->SetText(Shown);
  FitToText();
}

// The text keeps as far from the right edge as from the left, where the insets and its indent both count twice.
void CMultiLineEdit::ApplyProperties(const PropertyList& Properties) {
  CInputField::ApplyProperties(Properties);
  Text->RightInset = 2 * (Properties.Get(Prop::InsetX).value_or(0) + Properties.Get(Prop::TextX).value_or(0));
}

void CMultiLineEdit::ShowEditText() {
  if (GetLengthLimits().MaxLength == 0) return;
  Text->CaretIndex = mCaret;
  Text->SetText(mEditText);
  Text->GetView()->RequestRender();
}

void CMultiLineEdit::ShowCaret(bool Shown) {
  Text->CaretShown = Shown;
  Text->GetView()->RequestRender();
}

void CMultiLineEdit::RefreshVisualState() {
  const Look Which = GetLook() == Look::Disabled ? Look::Disabled : mFocused ? Look::Focus : Look::Normal;
  ShowBackground(Which);
  ShowTextColour(Text, Which);
}

bool CMultiLineEdit::OnKey(InputAction Action) {
  if (Action == InputAction::Tab || Action == InputAction::ShiftTab) return false;
  if (!IsEnabled()) return CControl::OnKey(Action);
  const Ref<CControl> Hold = this;
  switch (Action) {
    case InputAction::Left: mCaret -= mCaret > 0; break;
    case InputAction::Right: mCaret += mCaret < mEditText.size(); break;
    case InputAction::Up: MoveCaretVertically(Direction::Backward); break;
    case InputAction::Down: MoveCaretVertically(Direction::Forward); break;
    case InputAction::Backspace:
      if (mCaret > 0) mEditText.erase(--mCaret, 1);
      break;
    default: InsertLastCharacter(); break;
  }
  ShowEditText();
  return true;
}

void CMultiLineEdit::InsertLastCharacter() {
  const char16_t Character = GetLastChar() == u'\r' ? u'\n' : GetLastChar();
  if (GetLastScanCode() != 0 || Character == 0 || mEditText.size() >= GetLengthLimits().MaxLength) return;
  mEditText.insert(mCaret++, 1, Character);
  ShowEditText();
  if (CountLines() <= MaxLines) return;

  mEditText.erase(--mCaret, 1);
  ShowEditText();
  ShowLineLimitWarning();
}

size_t CMultiLineEdit::CountLines() const { return Text->GetLayout().CountLines() + mEditText.ends_with(u'\n'); }

void CMultiLineEdit::MoveCaretVertically(Direction Way) {
  const CTextLayout& Layout = Text->GetLayout();
  const auto Lines = Layout.GetLines();
  if (Lines.empty() || mCaret > Layout.GetDisplayText().size()) return;
  const size_t Line = Layout.LineOfIndex(mCaret);
  const bool Up = Way == Direction::Backward;
  if (Up ? Line == 0 : Line + 1 >= Lines.size()) return;

  const int32_t X = Layout.MeasureText(Lines[Line].Start, mCaret);
  const size_t Index = Up ? Layout.IndexAtX(CTextLayout::Side::After, Line - 1, X)
                          : Layout.IndexAtX(CTextLayout::Side::Before, Line + 1, X);
  mCaret = std::min(Index, mEditText.size());
}

void CMultiLineEdit::OnClick(const PointerEvent& Event) {
  if (!IsEnabled()) return;
  const int32_t X = Event.X - GetView()->OffsetXFrom(Text->GetView());
  const int32_t Y = Event.Y - GetView()->OffsetYFrom(Text->GetView());
  const CTextLayout& Layout = Text->GetLayout();
  const auto Lines = Layout.GetLines();
  const auto Line = std::ranges::find_if(Lines, [Y](const auto& Row) { return Row.Baseline >= Y - BaselineSlack; });
  const size_t Index = Line == Lines.end() ? mEditText.size() : Layout.NearestIndexAtX(Line - Lines.begin(), X);
  mCaret = std::min(Index, mEditText.size());
  ShowEditText();
  OpenInputPanel(INPUT_PANEL_MODE::Text);
}

void CMultiLineEdit::OnFocusGained() {
  CInputField::OnFocusGained();
  ShowCaret(true);
}

void CMultiLineEdit::OnFocusLost() {
  CInputField::OnFocusLost();
  if (!mEditText.empty()) CControl::SetValue(CValueConverter::TextToValue(mEditText, GetValueType(), GetDisplayBase()));
  ShowCaret(false);
  CloseInputPanel();
}
