// What the board found out during POST, as far as it decides whether the boot password is asked for.
#pragma once

#include "platform/uefi/base.h"

struct PLATFORM_POST_STATE_PROTOCOL {
  static constexpr EFI_GUID Guid{0x0302CB4F, 0xAF05, 0x4A16, {0x99, 0xA9, 0x31, 0xAD, 0xCF, 0x87, 0x08, 0x90}};

  uint8_t SkipBootPassword;
  uint8_t Reserved[68];
  uint8_t ForceBootPassword;  ///< 1 overrules SkipBootPassword.
};
static_assert(offsetof(PLATFORM_POST_STATE_PROTOCOL, ForceBootPassword) == 69);
