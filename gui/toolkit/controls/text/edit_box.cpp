#include "gui/toolkit/controls/text/edit_box.h"

#include "engine/services/setup_services.h"
#include "gui/toolkit/controls/page_services.h"
#include "gui/toolkit/values/value_converter.h"

namespace {

constexpr char16_t MaskCharacter = u'*';

// Holds every signed and unsigned 64-bit number, and their sums.
using WideNumber = __int128;

WideNumber ToWide(uint64_t Bits, VALUE_TYPE Type) {
  return IsSignedNumber(Type) ? WideNumber{static_cast<int64_t>(Bits)} : WideNumber{Bits};
}

WideNumber ToLimit(uint64_t Bits, VALUE_TYPE Type) { return ToWide(CValueConverter::ReadNumber(Bits, Type), Type); }

std::optional<WideNumber> ParseNumber(std::u16string_view Text, VALUE_TYPE Type, DisplayBase Base) {
  const ControlValue Parsed = CValueConverter::TextToValue(Text, Type, Base);
  if (!Parsed) return std::nullopt;
  return ToWide(Parsed.Number(), Type);
}

// The number that an entry stands for, rounded down to a step. Nothing when it is out of range.
std::optional<uint64_t> AcceptNumber(std::u16string_view Text, VALUE_TYPE Type, const NUMERIC_RANGE& Range) {
  const auto Number = ParseNumber(Text, Type, Range.Base);
  const WideNumber Minimum = ToLimit(Range.Minimum, Type);
  if (!Number || *Number < Minimum || *Number > ToLimit(Range.Maximum, Type)) return std::nullopt;
  const uint64_t Excess = Range.Step == 0 ? 0 : static_cast<uint64_t>(*Number - Minimum) % Range.Step;
  return static_cast<uint64_t>(*Number - Excess);
}

// The character as a number of that base holds it, or 0.
char16_t AsDigit(char16_t Character, DisplayBase Base) {
  if (Character >= u'0' && Character <= u'9') return Character;
  if (Base != DisplayBase::Hexadecimal) return 0;
  if (Character >= u'a' && Character <= u'f') return Character - u'a' + u'A';
  return Character >= u'A' && Character <= u'F' ? Character : 0;
}

}  // namespace

CEditBox::CEditBox(CView* Parent) : CInputField(Parent) {
  Text->MultiLine = false;
  Text->WordWrap = false;
  GetView()->SetPaintGlow(true);
  GetView()->SetPaintOutline(true);
  GetView()->SetPaintFill(true);
  // The pointer must not make a field look darker than it is at rest.
  OverlayColours.Normal = OverlayColours.Hover = Theme::FieldFill;
  CControl::RefreshVisualState();
}

void CEditBox::ApplyProperties(const PropertyList& Properties) {
  CInputField::ApplyProperties(Properties);
  Properties.Read(Prop::AutoCommit, mAutoCommit);
  if (BackgroundColour.Normal == 0) BackgroundColour.Normal = GetView()->GetBackgroundColour();
}

void CEditBox::SetValue(ControlValue Value) {
  CControl::SetValue(std::move(Value));
  mValueText = FormatValue(GetValue());
  if (!mValueText) {
    mEditText.clear();
    Text->SetText(u"");
  } else {
    RestoreValueText();
    // A value that is too long to be edited is still shown whole.
    if (!IsPassword()) Text->SetText(*mValueText);
  }
  FitToText();
}

void CEditBox::RestoreValueText() {
  mEditText = mValueText.value_or(u"").substr(0, GetLengthLimits().MaxLength);
  ShowEditText();
}

void CEditBox::ShowEditText() {
  Text->SetText(IsPassword() ? std::u16string(mEditText.size(), MaskCharacter) : mEditText);
  if (!mEditing) return;

  // Keep the end in sight while more is typed than the box can show.
  const CTextLayout& Layout = Text->GetLayout();
  const std::u16string Whole(Layout.GetDisplayText());
  size_t Start = 0;
  while (Start < Whole.size() && Layout.MeasureText(Start, Whole.size()) > Text->GetView()->GetWidth()) ++Start;
  if (Start > 0) Text->SetText(Whole.substr(Start));
}

void CEditBox::RefreshVisualState() {
  CControl::RefreshVisualState();
  ShowBackground(GetLook());
  ShowTextColour(Text, GetLook());
}

bool CEditBox::OnKey(InputAction Action) {
  if (Action == InputAction::ShiftTab) return false;
  if (!IsEnabled() || !CanEdit()) return CControl::OnKey(Action);
  const Ref<CControl> Hold = this;
  if (HandleEditingKey(Action)) {
    ShowEditText();
    return true;
  }
  return CControl::OnKey(Action);
}

bool CEditBox::HandleEditingKey(InputAction Action) {
  switch (Action) {
    case InputAction::Enter: Commit(); return true;
    case InputAction::Space: return TypeSpace();
    case InputAction::Backspace: return Backspace();
    case InputAction::Plus:
    case InputAction::Minus: return TypeSign(Action);
    case InputAction::Tab: return false;
    default: return !ArrowDirection(Action) && TypeCharacter(Action);
  }
}

bool CEditBox::TypeCharacter(InputAction Action) {
  const char16_t Character = GetLastChar();
  const bool Replaces = mAutoCommit && !mEditing;
  if (GetLastScanCode() != 0 || Character == 0 || !(Replaces || HasRoom())) return false;
  ReportBeginOfEdit();
  if (Replaces) mEditText.clear();
  mEditing = true;
  return Store(Action, Character);
}

bool CEditBox::Store(InputAction Action, char16_t Character) {
  if (IsPassword()) {
    Character = ReportPasswordKey(Action, Character);
    if (Character == 0 || Character == RejectedCharacter) return false;
  }
  if (IsNumber(GetValueType())) Character = AsDigit(Character, GetDisplayBase());
  if (Character != 0 && HasRoom()) mEditText += Character;
  return true;
}

bool CEditBox::TypeSpace() {
  if (GetValueType() != VALUE_TEXT || !HasRoom()) return false;
  mEditText += u' ';
  mEditing = true;
  return true;
}

bool CEditBox::TypeSign(InputAction Action) {
  if (IsPassword()) return GetLastScanCode() == 0 && HasRoom() && Store(Action, GetLastChar());
  if (IsNumber(GetValueType())) {
    StepNumber(Action);
    return false;
  }
  if (!mAutoCommit) return TypeCharacter(Action);

  // The driver that owns the question can ask which of the two keys it was.
  const size_t Flag = Action == InputAction::Plus ? InputCommitFlag::Plus : InputCommitFlag::Minus;
  gInputCommitFlags |= Flag;
  Commit();
  gInputCommitFlags &= ~Flag;
  return false;
}

bool CEditBox::Backspace() {
  if (mEditText.empty()) return false;
  const char16_t Last = mEditText.back();
  ReportBeginOfEdit();
  mEditing = true;
  if (!mEditText.empty()) mEditText.pop_back();
  if (IsPassword()) ReportPasswordKey(InputAction::Backspace, Last);
  return true;
}

void CEditBox::ReportBeginOfEdit() {
  if (!mEditing && HasOwner()) Report(CONTROL_EVENT_BEGIN_EDIT);
}

char16_t CEditBox::ReportPasswordKey(InputAction Action, char16_t Character) {
  ControlEvent Event{.Code = CONTROL_EVENT_KEY, .Action = Action, .Character = Character};
  if (HasOwner()) Report(Event);
  return Event.Character;
}

void CEditBox::StepNumber(InputAction Action) {
  ReportBeginOfEdit();
  const VALUE_TYPE Type = GetValueType();
  const auto* Range = GetFormat<NUMERIC_RANGE>();
  if (!Range || !mValueText) return;

  const WideNumber Number = ParseNumber(*mValueText, Type, Range->Base).value_or(0);
  const bool Up = Action == InputAction::Plus;
  const WideNumber Next = Up ? Number + Range->Step : Number - Range->Step;
  const bool Allowed = Up ? Next <= ToLimit(Range->Maximum, Type) : Next >= ToLimit(Range->Minimum, Type);
  const std::u16string Stepped = FormatNumber(static_cast<uint64_t>(Allowed ? Next : Number));
  if (Stepped.size() <= GetLengthLimits().MaxLength) {
    mValueText = Stepped;
    RestoreValueText();
  }
  if (mAutoCommit) Commit();
}

void CEditBox::CommitIfPending() {
  if (mAutoCommit && mEditing && CanEdit()) Commit();
}

void CEditBox::Commit() {
  // First of all: each kind of commit can move the focus away, which would commit again.
  mEditing = false;
  if (IsPassword()) {
    CommitPassword();
  } else if (IsNumber(GetValueType())) {
    CommitNumber();
  } else {
    CommitText();
  }
  CloseInputPanel();
}

void CEditBox::CommitPassword() {
  const std::u16string Password = mEditText;
  Ref<CView> Above = GetView()->GetParent();
  while (Above && !Above->OnKey(InputAction::Down)) Above = Above->GetParent();
  if (HasOwner() && WantsPasswordText(GetUserData())) Report(CONTROL_EVENT_ACTIVATE, Password);
}

void CEditBox::CommitText() {
  if (mEditText.size() < GetLengthLimits().MinLength) return RestoreValueText();
  if (HasOwner()) Report(CONTROL_EVENT_ACTIVATE, mEditText);
}

void CEditBox::CommitNumber() {
  const auto* Range = GetFormat<NUMERIC_RANGE>();
  const auto Number = Range ? AcceptNumber(mEditText, GetValueType(), *Range) : std::nullopt;
  if (!Number || mEditText.size() < GetLengthLimits().MinLength) {
    RestoreValueText();
    ShowInputRangeError(GetUserData());
    return;
  }
  mValueText = FormatValue(*Number);
  RestoreValueText();
  ReportIfInteractive(CONTROL_EVENT_ACTIVATE, *Number);
}

void CEditBox::OnClick(const PointerEvent&) {
  if (!IsEnabled()) return;
  if (!IsNumber(GetValueType())) {
    OpenInputPanel(INPUT_PANEL_MODE::Text);
  } else {
    OpenInputPanel(GetDisplayBase() == DisplayBase::Hexadecimal ? INPUT_PANEL_MODE::Hexadecimal
                                                                : INPUT_PANEL_MODE::Decimal);
  }
}

void CEditBox::OnPointerUpElsewhere(const PointerEvent& Event) {
  CInputField::OnPointerUpElsewhere(Event);
  if (IsEnabled()) CommitIfPending();
}

void CEditBox::OnFocusLost() {
  CInputField::OnFocusLost();
  if (mEditText.empty() && CanEdit()) RestoreValueText();
  CommitIfPending();
  RefreshVisualState();
  CloseInputPanel();
}
