// How a fan follows the temperature. Setup publishes the profile of each fan for the board's drivers to read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum class FanMode : uint32_t { Standard, Silent, Turbo, Manual, FullSpeed };

enum class FanVariant : uint32_t { Pwm, Dc, NoChoice };

// Points in the order of their temperatures: degrees Celsius and duties of 0 to 255. A chart keeps pixels in it.
struct FAN_CURVE {
  static constexpr size_t PointCount = 5;

  std::array<uint32_t, PointCount> X;
  std::array<uint32_t, PointCount> Y;

  bool operator==(const FAN_CURVE&) const = default;
};

struct FAN_PROFILE {
  uint32_t FanId;
  FanMode Mode;
  FanVariant Variant;
  uint8_t FanOffSupported;
  uint8_t FanOff;  // The fan stands still below the second point of the manual curve.
  FAN_CURVE Standard;
  FAN_CURVE Turbo;
  FAN_CURVE Silent;
  FAN_CURVE FullSpeed;
  FAN_CURVE Manual;
  uint32_t MinTemperature;
  uint32_t MinDuty;

  // The standard curve for a mode that is not known.
  constexpr const FAN_CURVE& CurveOf(FanMode Which) const {
    switch (Which) {
      case FanMode::Silent: return Silent;
      case FanMode::Turbo: return Turbo;
      case FanMode::Manual: return Manual;
      case FanMode::FullSpeed: return FullSpeed;
      default: return Standard;
    }
  }
};
static_assert(sizeof(FAN_PROFILE) == 224 && offsetof(FAN_PROFILE, Standard) == 16 &&
              offsetof(FAN_PROFILE, Manual) == 176);
