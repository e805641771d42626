// The clocks and sizes that the board measured during start-up. The interface is the record itself.
#pragma once

#include "platform/uefi/base.h"

struct BOARD_DATA_PROTOCOL {
  static constexpr EFI_GUID Guid = "C95F8BD2-6C07-488D-95D3-603597ACFABF"_guid;

  uint32_t CpuMegahertz;
  uint32_t GraphicsTenthsOfMegahertz;  // Of the processor's graphics, 0 without any.
  uint32_t CpuRatioThousandths;        // Core clock over reference clock.
  uint32_t MemoryMegahertz;            // 0 when not known.
  uint32_t MemoryMegabytes;
};
static_assert(sizeof(BOARD_DATA_PROTOCOL) == 20 && offsetof(BOARD_DATA_PROTOCOL, MemoryMegabytes) == 16);
