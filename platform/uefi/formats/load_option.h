// The format of the Boot#### and Driver#### variables. Anything may have written one, so it is checked here, once, and
// trusted afterwards.
#pragma once

#include <optional>
#include <string>

#include "platform/uefi/base.h"

constexpr uint32_t LOAD_OPTION_ACTIVE = 0x01;
constexpr uint32_t LOAD_OPTION_FORCE_RECONNECT = 0x02;
constexpr uint32_t LOAD_OPTION_HIDDEN = 0x08;

inline constexpr char16_t REMOVABLE_MEDIA_FILE[] = u"\\EFI\\BOOT\\BOOTX64.EFI";

struct LoadOption {
  uint32_t Attributes = 0;
  std::u16string Description;
  Bytes DevicePath;  ///< Starts with a well-formed path; further paths may follow its end node.
  Bytes OptionalData;
};

std::optional<LoadOption> ParseLoadOption(ByteSpan Variable);
Bytes EncodeLoadOption(const LoadOption& Option);
