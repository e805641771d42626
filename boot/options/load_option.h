// The formats of the Boot####, Driver#### and Key#### variables. Anything may have written them, so they are checked
// here, once, and trusted afterwards.
#pragma once

#include <optional>
#include <string>

#include "platform/uefi/base.h"

constexpr uint32_t LOAD_OPTION_ACTIVE = 0x01;
constexpr uint32_t LOAD_OPTION_HIDDEN = 0x08;

struct LoadOption {
  uint32_t Attributes = 0;
  std::u16string Description;
  Bytes DevicePath;  ///< One or more well-formed paths, each with its end node.
  Bytes OptionalData;
};

std::optional<LoadOption> ParseLoadOption(ByteSpan Variable);

struct KEY_OPTION {
  uint16_t ScanCode = 0;
  char16_t UnicodeChar = 0;
  uint32_t KeyShiftState = 0;
  uint16_t BootOption = 0;
  uint32_t BootOptionCrc = 0;
};

std::optional<KEY_OPTION> ParseKeyOption(ByteSpan Variable);
