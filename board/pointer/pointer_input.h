// What one report of a pointing device says, whatever the device.
#pragma once

#include <cstdint>

namespace Board {

struct PointerInput {
  static constexpr int32_t AbsoluteRange = 1 << 16;
  static constexpr uint8_t LeftButton = 1 << 0;
  static constexpr uint8_t RightButton = 1 << 1;
  static constexpr uint8_t MiddleButton = 1 << 2;

  bool IsAbsolute = false;
  // A place on the screen as a share of AbsoluteRange, or else a movement in pixels.
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Buttons = 0;
  int32_t Wheel = 0;  // notches, positive away from the user

  bool operator==(const PointerInput&) const = default;
};

}  // namespace Board
