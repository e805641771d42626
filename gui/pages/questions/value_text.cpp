#include "gui/pages/questions/value_text.h"

#include <algorithm>

#include "engine/forms/opcodes.h"
#include "engine/questions/values.h"
#include "engine/strings/color_escapes.h"
#include "engine/strings/strings.h"
#include "gui/pages/questions/question_values.h"
#include "gui/toolkit/values/value_converter.h"
#include "platform/uefi/services.h"
#include "platform/uefi/text/print.h"

namespace {

// A value that is no option counts as the first.
std::u16string DescribeOption(const CONTROL_RECORD& Control, uint64_t Value) {
  const OPTION_VECTOR Vector = GetOptionList(Control);
  if (Vector.Options.empty()) return {};
  const auto Found = std::ranges::find(Vector.Options, Value, &OPTION_ENTRY::Value);
  return GetHiiString(Vector.HiiHandle, (Found != Vector.Options.end() ? *Found : Vector.Options.front()).Token);
}

std::u16string FormatNumericText(const CONTROL_RECORD& Control, uint64_t Value) {
  if (GetNumericDisplay(Control.Question) == IfrNumericFlag::DisplayHex) return Format(u"%x", Value);
  const VALUE_TYPE Type = GetQuestionValueType(Control);
  return CValueConverter::NumberToText(
      Value, Type, IsSignedNumber(Type) ? DisplayBase::SignedDecimal : DisplayBase::UnsignedDecimal);
}

}  // namespace

std::u16string DescribeValue(const CONTROL_RECORD& Control, ByteSpan Value) {
  switch (Control.Type) {
    case CONTROL_TYPE_STRING: return StripColorEscapes(TextFromBytes(Value));
    case CONTROL_TYPE_NUMERIC: return FormatNumericText(Control, NumberFromBytes(Value));
    default: return StripColorEscapes(DescribeOption(Control, NumberFromBytes(Value)));
  }
}

std::u16string_view TrimLeadingBlanks(std::u16string_view Text) {
  return Text.substr(std::min(Text.find_first_not_of(u' '), Text.size()));
}

std::u16string_view TrimBlanks(std::u16string_view Text) {
  return TrimLeadingBlanks(Text.substr(0, Text.find_last_not_of(u' ') + 1));
}

std::u16string MakeTimeStamp() {
  EFI_TIME Now{};
  gRT->GetTime(&Now, nullptr);
  return Format(u"[%02d/%02d/%02d %02d:%02d:%02d]", Now.Year, Now.Month, Now.Day, Now.Hour, Now.Minute, Now.Second);
}
