// How a fan follows the temperature. Setup publishes the profile of each fan for the board's drivers to read.
//
// What the board does, all of it optional:
// - It may read the three FAN_PROFILEs, an array, as the interface of FanProfilesGuid while setup runs; setup
//   installs them anew each time it prepares them, and takes them away when it ends. The board programs its fan
//   controller from them, or from the stores FanStore and FanCurveStore after a save.
// - "Optimize All" on the fan page installs FanOptimizeRequestGuid. The board's notification of it measures each fan
//   and writes, before it returns, FanCalibrateData (the lowest duty of each fan in percent) and then FanCalibrateFlag
//   (whether it measured each as a DC or a PWM fan). Setup then prepares the profiles again: a fan whose kind matches
//   the way it runs starts its manual curve at the measured duty, any other at the driver's own lowest duty. Without
//   a board that answers, the button changes nothing.
// - SetupHwmFeatures says which headers run as DC when a fan's control is Auto or Off; without it they run as PWM.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/uefi/variable.h"

// Setup installs the three current profiles under this GUID, each time it prepares them.
constexpr EFI_GUID FanProfilesGuid = "668A01C6-3A88-4C0A-9152-A1B83FB84196"_guid;
// Installed on a new handle without an interface: setup asks the board to measure how slowly each fan can run.
constexpr EFI_GUID FanOptimizeRequestGuid = "11E1E16E-6536-45B2-B4BD-1BD92C0516DC"_guid;

// What the board's calibration found, for each of the three fans: the lowest duty in percent, and whether it holds for
// the fan as a DC or as a PWM fan.
constexpr size_t FanHeaderCount = 3;
using FanCalibration = std::array<uint8_t, FanHeaderCount>;
enum class FanCalibrationKind : uint32_t { None, Dc, Pwm };
using FanCalibrationKinds = std::array<FanCalibrationKind, FanHeaderCount>;
inline constexpr NvramVariable FanCalibrateData{u"FanCalibrateData", "948343AC-A700-4FAB-91C1-AC27C16A0CC3"_guid};
inline constexpr NvramVariable FanCalibrateFlag{u"FanCalibrateFlag", "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid};

// The board's choice of fan types for the automatic setting: a 1 runs that header as DC.
struct HWM_FEATURES {
  uint8_t CpuFanDc;
  uint8_t Board0;
  uint8_t ChassisFan1Dc;
  uint8_t ChassisFan2Dc;
  uint8_t Board1[3];
};
static_assert(sizeof(HWM_FEATURES) == 7);
inline constexpr NvramVariable SetupHwmFeatures{u"SetupHWMFeatures", "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid};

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
