// The curves of each fan in each of its modes, built from the board's fan stores, and the user's choice, which goes to
// the monitor chip at once and to the cached "Airo" store, to be saved with the other settings.
#pragma once

#include <array>
#include <optional>

#include "platform/protocols/fan_profiles.h"
#include "platform/uefi/base.h"

struct FAN_INFO {
  uint32_t FanId;
  EFI_STRING_ID Name;
  uint32_t Flag;       // 1 for a chassis fan, which may be run as PWM or DC.
  uint8_t Channel;     // Of the monitor chip.
  size_t Block;        // Its settings in the fan store.
  uint32_t HeaderBit;  // Selects DC in the board's header registers; 0 for none.
};

inline constexpr uint32_t CpuFanId = 14;
inline constexpr uint32_t ChassisFan1Id = 15;
inline constexpr uint32_t ChassisFan2Id = 16;

extern const std::array<FAN_INFO, FanHeaderCount> gFanInfo;
// Per fan a PWM and a DC preset, in the order of gFanInfo.
extern std::array<FAN_PROFILE, 2 * FanHeaderCount> gFanPresets;
// What each fan runs now.
extern std::array<FAN_PROFILE, FanHeaderCount> gFanProfiles;
extern uint32_t gFanCount;

// The row of the fan in gFanInfo.
std::optional<size_t> FindFanIndex(uint32_t FanId);
FAN_PROFILE& FanPreset(size_t Fan, FanVariant Variant);

// Builds the presets and the current profiles from the stores, and publishes the profiles once more.
void PrepareFanProfiles();
// Makes the fan's preset of that variant its current profile, and switches a chassis header to match.
void LoadFanPreset(uint32_t FanId, FanVariant Variant);
// Stores the choice in the cached "Airo" and programs the chip. The points are in degrees and duties of 0 to 255.
void ApplyFanSetting(uint32_t FanId, FanMode Mode, const FAN_CURVE& Points, FanVariant Variant, bool FanOff);
// Keeps the manual curve's temperatures 5 degrees apart, between `First` and 75 degrees.
void ClampManualTemperatures(std::array<uint32_t, FAN_CURVE::PointCount>& Temperatures, uint32_t First);

// Duties run to 255 and percent to 100; each way rounds to the nearest.
inline constexpr uint32_t FullDuty = 255;
inline constexpr uint32_t FullPercent = 100;
constexpr uint32_t PercentToDuty(uint32_t Percent) {
  return (2 * Percent * FullDuty + FullPercent) / (2 * FullPercent);
}
constexpr uint32_t DutyToPercent(uint32_t Duty) { return (2 * Duty * FullPercent + FullDuty) / (2 * FullDuty); }
