#include "engine/numbers.h"

namespace {

uint64_t ParseDigits(std::u16string_view Text, unsigned Base) {
  uint64_t Number = 0;
  for (const char16_t Character : Text) {
    const auto Digit = HexDigitValue(Character);
    if (!Digit || *Digit >= Base) break;
    Number = Number * Base + *Digit;
  }
  return Number;
}

}  // namespace

std::optional<uint8_t> HexDigitValue(char16_t Character) {
  if (Character >= u'0' && Character <= u'9') return Character - u'0';
  if (Character >= u'a' && Character <= u'f') return Character - u'a' + 10;
  if (Character >= u'A' && Character <= u'F') return Character - u'A' + 10;
  return std::nullopt;
}

uint64_t ParseNumber(std::u16string_view Text, NumberMode Mode) {
  switch (Mode) {
    case NumberMode::Decimal: return ParseDigits(Text, 10);
    case NumberMode::Hexadecimal: return ParseDigits(Text, 16);
    case NumberMode::SignedDecimal:
      return Text.starts_with(u'-') ? -ParseDigits(Text.substr(1), 10) : ParseDigits(Text, 10);
  }
  return 0;
}
