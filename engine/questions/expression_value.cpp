#include "engine/questions/expression_value.h"

#include "engine/strings/strings.h"

std::optional<std::u16string> EXPRESSION_VALUE::GetText(EFI_HII_HANDLE Strings) const {
  return Text ? Text : FindHiiString(Strings, static_cast<EFI_STRING_ID>(Number));
}

std::optional<int64_t> CompareValues(const EXPRESSION_VALUE& Left, const EXPRESSION_VALUE& Right,
                                     EFI_HII_HANDLE Strings) {
  if (Left.IsNumeric() && Right.IsNumeric()) return static_cast<int64_t>(Left.Number - Right.Number);
  if (!Left.IsString() || !Right.IsString()) return std::nullopt;
  if (Left.Number != 0 && Left.Number == Right.Number) return 0;
  const auto LeftText = Left.GetText(Strings);
  const auto RightText = Right.GetText(Strings);
  if (!LeftText || !RightText) return std::nullopt;
  return LeftText->compare(*RightText);
}

const EFI_IFR_OP_HEADER* ExpressionStack::PopScope() {
  if (mScopes.empty()) {
    Fail(EFI_ACCESS_DENIED);
    return nullptr;
  }
  const EFI_IFR_OP_HEADER* Innermost = mScopes.back();
  mScopes.pop_back();
  return Innermost;
}

EXPRESSION_VALUE ExpressionStack::PopValue() {
  if (mValues.empty()) {
    Fail(EFI_ACCESS_DENIED);
    return {};
  }
  EXPRESSION_VALUE Top = std::move(mValues.back());
  mValues.pop_back();
  return Top;
}

uint64_t ExpressionStack::PopChecked(bool (*Accepts)(const EXPRESSION_VALUE&), EFI_STATUS Failure) {
  const EXPRESSION_VALUE Value = PopValue();
  if (!Accepts(Value)) Fail(Failure);
  return Value.Number;
}

bool ExpressionStack::PopBoolean() {
  return PopChecked([](const auto& Value) { return Value.Type == IfrType::Boolean; }, EFI_INVALID_PARAMETER) != 0;
}

uint64_t ExpressionStack::PopNumber() {
  return PopChecked([](const auto& Value) { return Value.IsNumeric(); }, EFI_INVALID_PARAMETER);
}

uint64_t ExpressionStack::PopIndex() {
  return PopChecked([](const auto& Value) { return Value.IsInteger(); }, EFI_UNSUPPORTED);
}

uint16_t ExpressionStack::PopId() {
  return PopChecked([](const auto& Value) { return Value.IsInteger() && Value.Number <= UINT16_MAX; }, EFI_NOT_FOUND);
}

std::u16string ExpressionStack::PopText() {
  const EXPRESSION_VALUE Value = PopValue();
  if (!Value.IsString()) {
    Fail(EFI_UNSUPPORTED);
    return {};
  }
  auto Text = Value.GetText(mStrings);
  if (!Text) Fail(EFI_NOT_FOUND);
  return std::move(Text).value_or(u"");
}
