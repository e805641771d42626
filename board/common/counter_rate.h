// How fast the time-stamp counter runs, measured against the firmware's timer.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/hardware/hardware.h"
#include "platform/uefi/services.h"

namespace Board {

// The counts of one timer window of that many microseconds. A slow moment of the host between reading the counter
// and timing the window adds counts and never takes any away, so the fewest of several windows are the true ones.
inline uint64_t CountsPerWindow(uint64_t Microseconds) {
  constexpr int Windows = 5;
  uint64_t Fewest = UINT64_MAX;
  for (int Window = 0; Window < Windows; ++Window) {
    const uint64_t Before = Hardware::ReadTimeStampCounter();
    gBS->Stall(Microseconds);
    Fewest = std::min(Fewest, Hardware::ReadTimeStampCounter() - Before);
  }
  return Fewest;
}

}  // namespace Board
