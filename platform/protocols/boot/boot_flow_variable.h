// What this boot is to do besides booting. Any driver may ask, by writing the variable before the post manager runs.
#pragma once

#include "platform/uefi/variable.h"

enum class BootFlow : uint32_t {
  Normal = 0,
  ErrorPage = 1,  ///< Stays in setup: nothing may be launched.
  DiagnosticsPage = 2,
  FirmwareUi = 4,
  RetryForever = 5,
  BootMenu = 6,
  HandOver = 7,  ///< A fast boot, which the board launches itself.
  ServicePage = 9,
  KeyOption = 10,
  Badge = 11,
  PlatformKey = 0x1005,
  FirmwareUpdate = 0xA001,
  MainPage = 0xA002,
};

inline constexpr NvramVariable BootFlowVariable{u"BootFlow", "EF152FB4-7B2F-427D-BDB4-7E0A05826E64"_guid,
                                                VariableAccess::Volatile};
