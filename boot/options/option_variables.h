// Finds the Boot####, Driver#### and Key#### variables among all those in NVRAM.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/uefi/variable.h"

struct OptionVariable {
  std::u16string Name;
  uint16_t Number;

  /// No bytes when it cannot be read.
  Bytes Read() const { return NvramVariable{Name.c_str(), EFI_GLOBAL_VARIABLE}.Read().value_or(Bytes{}); }
};

struct OptionVariables {
  std::vector<OptionVariable> Boot;
  std::vector<OptionVariable> Drivers;
  std::vector<OptionVariable> Keys;
};

/// In the firmware's order, one for each number. Names match in either case; nothing without a collation to match with.
std::optional<OptionVariables> ListOptionVariables();
