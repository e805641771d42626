#include "gui/toolkit/values/value_converter.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::u16string_view DigitCharacters = u"0123456789ABCDEF";
constexpr unsigned DecimalRadix = 10;
constexpr unsigned HexRadix = 16;

std::u16string FormatUnsigned(uint64_t Number, unsigned Radix) {
  std::u16string Text;
  do {
    Text.insert(Text.begin(), DigitCharacters[Number % Radix]);
    Number /= Radix;
  } while (Number != 0);
  return Text;
}

std::optional<unsigned> DigitValue(char16_t Character, unsigned Radix) {
  if (Character >= u'a' && Character <= u'f') Character -= u'a' - u'A';
  const size_t Digit = DigitCharacters.find(Character);
  if (Digit >= Radix) return std::nullopt;
  return Digit;
}

// Takes the leading digits off Text. Nothing when there are none, or when they do not fit 64 bits: an empty entry is
// no number, least of all 0.
std::optional<uint64_t> TakeDigits(std::u16string_view& Text, unsigned Radix) {
  if (Text.empty() || !DigitValue(Text.front(), Radix)) return std::nullopt;
  uint64_t Number = 0;
  for (; !Text.empty(); Text.remove_prefix(1)) {
    const auto Digit = DigitValue(Text.front(), Radix);
    if (!Digit) break;
    if (__builtin_mul_overflow(Number, Radix, &Number) || __builtin_add_overflow(Number, *Digit, &Number)) {
      return std::nullopt;
    }
  }
  return Number;
}

std::optional<uint64_t> ParseDecimal(std::u16string_view Text, bool Signed) {
  Text.remove_prefix(std::min(Text.find_first_not_of(u" \t\n\v\f\r"), Text.size()));
  const bool Negative = Text.starts_with(u'-');
  if (Negative || Text.starts_with(u'+')) Text.remove_prefix(1);

  const auto Magnitude = TakeDigits(Text, DecimalRadix);
  if (!Magnitude) return std::nullopt;
  if (Signed && *Magnitude > uint64_t{std::numeric_limits<int64_t>::max()} + Negative) return std::nullopt;
  return Negative ? 0 - *Magnitude : *Magnitude;
}

}  // namespace

std::u16string FormatDecimal(int64_t Number) {
  const auto Bits = static_cast<uint64_t>(Number);
  return Number < 0 ? u'-' + FormatUnsigned(0 - Bits, DecimalRadix) : FormatUnsigned(Bits, DecimalRadix);
}

std::u16string FormatPadded(uint64_t Number, size_t Digits) {
  std::u16string Text = FormatUnsigned(Number, DecimalRadix);
  if (Text.size() < Digits) Text.insert(0, Digits - Text.size(), u'0');
  return Text;
}

uint64_t CValueConverter::ReadNumber(uint64_t Bits, VALUE_TYPE Type) {
  switch (Type) {
    case VALUE_U8: return static_cast<uint8_t>(Bits);
    case VALUE_U16: return static_cast<uint16_t>(Bits);
    case VALUE_U32: return static_cast<uint32_t>(Bits);
    case VALUE_I8: return static_cast<int8_t>(Bits);
    case VALUE_I16: return static_cast<int16_t>(Bits);
    case VALUE_I32: return static_cast<int32_t>(Bits);
    default: return Bits;
  }
}

std::optional<std::u16string> CValueConverter::ValueToText(const ControlValue& Value, VALUE_TYPE Type,
                                                           DisplayBase Base) {
  if (!Value) return std::nullopt;
  if (IsNumber(Type)) return NumberToText(Value.Number(), Type, Base);
  switch (Type) {
    case VALUE_TEXT:
    case VALUE_PASSWORD:
    case VALUE_READ_ONLY_TEXT:
    case VALUE_OPTION: return std::u16string(Value.Text());
    case VALUE_CHECKBOX: return Value.Number() != 0 ? u"1" : u"0";
    case VALUE_DATE:
    case VALUE_TIME:
    case VALUE_SHORT_TIME:
      if (!Value.Time()) return std::nullopt;
      return TimeToText(*Value.Time(), Type);
    default: return std::nullopt;
  }
}

std::u16string CValueConverter::NumberToText(uint64_t Bits, VALUE_TYPE Type, DisplayBase Base) {
  const uint64_t Number = ReadNumber(Bits, Type);
  if (Base == DisplayBase::Hexadecimal) return FormatUnsigned(Number, HexRadix);
  return IsSignedNumber(Type) ? FormatDecimal(static_cast<int64_t>(Number)) : FormatUnsigned(Number, DecimalRadix);
}

std::u16string CValueConverter::TimeToText(const EFI_TIME& Time, VALUE_TYPE Type) {
  if (Type == VALUE_DATE) {
    return FormatPadded(Time.Month, 2) + u'/' + FormatPadded(Time.Day, 2) + u'/' + FormatPadded(Time.Year, 4);
  }
  const std::u16string Short = FormatPadded(Time.Hour, 2) + u':' + FormatPadded(Time.Minute, 2);
  return Type == VALUE_SHORT_TIME ? Short : Short + u':' + FormatPadded(Time.Second, 2);
}

ControlValue CValueConverter::TextToValue(std::u16string_view Text, VALUE_TYPE Type, DisplayBase Base) {
  if (Type == VALUE_TEXT || Type == VALUE_PASSWORD || Type == VALUE_OPTION) return Text;
  if (!IsNumber(Type)) return {};
  const auto Number = Base == DisplayBase::Hexadecimal ? ParseHex(Text) : ParseDecimal(Text, IsSignedNumber(Type));
  return Number ? ControlValue(*Number) : ControlValue();
}

std::optional<uint64_t> CValueConverter::ParseHex(std::u16string_view Text) {
  const auto Number = TakeDigits(Text, HexRadix);
  return Text.empty() ? Number : std::nullopt;
}

// Zero is written with one digit, so a field whose range starts at 0 takes no empty entry.
uint16_t CValueConverter::CountDigits(uint64_t Bits, DisplayBase Base, VALUE_TYPE Type) {
  return NumberToText(Bits, Type, Base).size();
}
