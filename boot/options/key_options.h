// The Key#### variables: hot keys that boot one option straight from POST.
#pragma once

#include <optional>
#include <vector>

#include "boot/options/option_variables.h"

struct KEY_OPTION {
  uint16_t ScanCode = 0;
  char16_t UnicodeChar = 0;
  uint32_t KeyShiftState = 0;
  uint16_t BootOption = 0;
  uint32_t BootOptionCrc = 0;
};

extern std::vector<KEY_OPTION> gKeyOptions;

/// Takes the standard layout, and the one with two bytes of padding before the keys.
std::optional<KEY_OPTION> ParseKeyOption(ByteSpan Variable);

/// Announces that key options are supported, and reads them all.
void LoadKeyOptions();

/// Keeps only the keys whose boot option is still the one that they were made for.
void ReadKeyOptions(std::span<const OptionVariable> Variables);
