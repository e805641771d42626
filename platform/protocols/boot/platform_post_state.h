// What the board found out during POST, as far as it decides whether the boot password is asked for.
#pragma once

#include "platform/uefi/base.h"

struct PLATFORM_POST_STATE_PROTOCOL {
  static constexpr EFI_GUID Guid = "0302CB4F-AF05-4A16-99A9-31ADCF870890"_guid;

  uint8_t SkipBootPassword;
  uint8_t Reserved[68];
  uint8_t ForceBootPassword;  ///< 1 overrules SkipBootPassword.
};
static_assert(offsetof(PLATFORM_POST_STATE_PROTOCOL, ForceBootPassword) == 69);
