// A model of the board's hardware-monitor chip. QEMU has none, so its temperatures drift slowly around an idle
// machine's, its fans follow the curves programmed into its registers with some inertia, and its voltages wobble a
// little about their nominal values. Fixed readings (monitor_override.h) replace what it would measure.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/protocols/board/monitor_override.h"

namespace Board {

class MonitorChip {
 public:
  static constexpr size_t BankCount = 4;
  static constexpr size_t RegistersPerBank = 256;
  static constexpr size_t FanCount = 3;

  MonitorChip();

  // Moves the model on to this time. Time never goes backwards; an earlier time changes nothing.
  void Advance(uint64_t Milliseconds);

  bool ReadRegister(uint8_t Bank, uint8_t Register, uint8_t& Value) const;
  bool WriteRegister(uint8_t Bank, uint8_t Register, uint8_t Value);

  void SetOverrides(std::vector<MONITOR_OVERRIDE> Overrides) { mOverrides = std::move(Overrides); }

  // By the sensor codes of hardware_monitor.h; 0 for one that the chip lacks.
  uint32_t Reading(uint16_t Sensor) const;
  // The duty that a fan channel gets now, 0-255.
  uint8_t Duty(size_t Fan) const;

 private:
  struct Curve {
    bool Programmed = false;
    uint8_t StopBelow = 0;  // 0: the fan never stops.
    uint8_t Start = 0, Full = 0, StartDuty = 0, FirstSlope = 0;
    bool HasSecondSlope = false;
    uint8_t Middle = 0;
    int8_t ExtraSlope = 0;  // Added to the first slope above the middle temperature.
  };

  uint8_t& At(uint8_t Bank, uint8_t Register) { return mBanks[Bank][Register]; }
  uint8_t At(uint8_t Bank, uint8_t Register) const { return mBanks[Bank][Register]; }
  void LatchCurve(size_t Fan);
  void OnCommit(uint8_t Register, uint8_t Previous, uint8_t Value);
  static std::optional<size_t> ChannelOf(uint8_t Bank, uint8_t Register);
  uint32_t TargetDutyOf(size_t Fan, uint32_t Degrees) const;
  uint32_t Measured(uint16_t Sensor) const;

  std::array<std::array<uint8_t, RegistersPerBank>, BankCount> mBanks{};
  std::array<Curve, FanCount> mCurves{};
  std::array<uint32_t, FanCount> mDuty{};  // In 1/256 of a duty step, for a smooth approach.
  std::array<uint32_t, FanCount> mRpm{};
  uint32_t mCpuTenths = 0, mBoardTenths = 0;
  uint64_t mNow = 0;  // Milliseconds.
  bool mStarted = false;
  std::vector<MONITOR_OVERRIDE> mOverrides;
};

// A smooth wobble in [-1000, 1000]: it eases between random heights, one every Period milliseconds.
int32_t Wobble(uint64_t Milliseconds, uint32_t Period, uint32_t Seed);

}  // namespace Board
