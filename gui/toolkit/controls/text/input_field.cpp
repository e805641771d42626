#include "gui/toolkit/controls/text/input_field.h"

#include <algorithm>

#include "gui/toolkit/controls/page_services.h"
#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/values/value_converter.h"

CInputField::CInputField(CView* Parent) : CTextControl(Parent) {
  SetInsets(ScaleX(Theme::FieldTextInset), 0);
  Text->VerticalAlignment = Alignment::Start;
}

void CInputField::ApplyProperties(const PropertyList& Properties) {
  CTextControl::ApplyProperties(Properties);
  Properties.Read(Prop::FieldAlignY, Text->VerticalAlignment);
  IndentText(Properties);
}

void CInputField::OnPointerUpElsewhere(const PointerEvent&) {
  if (IsEnabled() && !IsInputPanelPressed()) CloseInputPanel();
}

LENGTH_RANGE CInputField::GetLengthLimits() const {
  const VALUE_TYPE Type = GetValueType();
  if (const auto* Lengths = GetFormat<LENGTH_RANGE>(); Lengths && (Type == VALUE_TEXT || Type == VALUE_PASSWORD)) {
    return *Lengths;
  }
  const auto* Range = GetFormat<NUMERIC_RANGE>();
  if (!Range || !IsNumber(Type)) return {};

  const uint16_t OfMinimum = CValueConverter::CountDigits(Range->Minimum, Range->Base, Type);
  const uint16_t OfMaximum = CValueConverter::CountDigits(Range->Maximum, Range->Base, Type);
  // A range that starts below zero holds numbers that are shorter than its minimum.
  const bool StartsBelowZero =
      IsSignedNumber(Type) && static_cast<int64_t>(CValueConverter::ReadNumber(Range->Minimum, Type)) < 0;
  return {StartsBelowZero ? uint16_t{0} : OfMinimum,
          std::max({OfMinimum, OfMaximum, uint16_t{1}, uint16_t{Range->MinDigits}})};
}

DisplayBase CInputField::GetDisplayBase() const {
  const auto* Range = GetFormat<NUMERIC_RANGE>();
  return Range ? Range->Base : DisplayBase::SignedDecimal;
}

std::optional<std::u16string> CInputField::FormatValue(const ControlValue& Value) const {
  if (Value && IsNumber(GetValueType())) return FormatNumber(Value.Number());
  return CValueConverter::ValueToText(Value, GetValueType(), GetDisplayBase());
}

void CInputField::FitToText() {
  const CView* Shown = Text->GetView();
  if (Shown->GetFitHeight()) GetView()->SetHeight(Shown->GetHeight() + 2 * GetInsetY());
  if (Shown->GetFitWidth()) GetView()->SetWidth(Shown->GetWidth() + 2 * GetInsetX());
}

std::u16string CInputField::FormatNumber(uint64_t Bits) const {
  std::u16string Text = CValueConverter::NumberToText(Bits, GetValueType(), GetDisplayBase());
  const auto* Range = GetFormat<NUMERIC_RANGE>();
  if (Range && !Text.starts_with(u'-') && Text.size() < Range->MinDigits) {
    Text.insert(0, Range->MinDigits - Text.size(), u'0');
  }
  return Text;
}
