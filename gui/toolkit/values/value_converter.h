// Turns the values of controls into the texts that show them, and typed texts back into values.
#pragma once

#include "gui/toolkit/values/control_value.h"

std::u16string FormatDecimal(int64_t Number);

// At least Digits digits, padded with zeros.
std::u16string FormatPadded(uint64_t Number, size_t Digits);

struct CValueConverter {
  // Keeps the bits that a number of this type has, and extends them by its sign or by zeros. Other types keep all.
  static uint64_t ReadNumber(uint64_t Bits, VALUE_TYPE Type);

  // Nothing when there is no value, or when the type has no text form.
  static std::optional<std::u16string> ValueToText(const ControlValue& Value, VALUE_TYPE Type,
                                                   DisplayBase Base = DisplayBase::SignedDecimal);
  static std::u16string NumberToText(uint64_t Bits, VALUE_TYPE Type, DisplayBase Base);
  static std::u16string TimeToText(const EFI_TIME& Time, VALUE_TYPE Type);

  // Decimal input ends at its first non-digit; hexadecimal input must be all digits. There is no value for a number
  // that does not fit 64 bits, nor for a type that is not edited as text.
  static ControlValue TextToValue(std::u16string_view Text, VALUE_TYPE Type, DisplayBase Base);
  static std::optional<uint64_t> ParseHex(std::u16string_view Text);

  // The characters that a number needs, its sign included: as many as its text has, so zero needs one.
  static uint16_t CountDigits(uint64_t Bits, DisplayBase Base, VALUE_TYPE Type);
};
