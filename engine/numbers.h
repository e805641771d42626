// Numbers as the user types and reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class NumberMode : uint8_t { Decimal = 10, Hexadecimal = 16, SignedDecimal = 32 };

// Stops at the first character that does not belong to the number. A negative one comes back in two's complement.
uint64_t ParseNumber(std::u16string_view Text, NumberMode Mode);

std::optional<uint8_t> HexDigitValue(char16_t Character);
