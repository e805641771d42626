/*
 * Runs the model of the monitor chip through virtual time and looks at it as a driver would,
 * through registers, and directly through Duty and Reading. Advance takes the time since the
 * start, not a step, so the times passed to one chip must grow. A fan's duty then moves towards
 * what its curve asks for, and its speed follows the duty. Overrides replace single readings. The
 * last test is about the counter rate, which is measured over stall windows.
 */
#include "board/monitor_chip/chip_model.h"

#include <gmock/gmock.h>

#include "board/common/counter_rate.h"
#include "tests/host/core/clock.h"
#include "tests/host/service.h"

#include "platform/protocols/board/hardware_monitor.h"
#include "platform/protocols/board/hwm_access.h"

namespace {

using namespace HwmRegister;
using Board::MonitorChip;

// In milliseconds, the unit that Advance takes.
constexpr uint64_t Minute = 60'000;

void Write(MonitorChip& Chip, uint8_t Bank, uint8_t Register, uint8_t Value) {
  ASSERT_TRUE(Chip.WriteRegister(Bank, Register, Value));
}

// A two-point curve on the processor fan's channel, as the fan control writes it.
void ProgramFlatCurve(MonitorChip& Chip, uint8_t Duty) {
  // The slope is zero, so the duty does not rise with the temperature and the channel settles at
  // Duty, in steps of 1/255.
  Write(Chip, CurveBank, SlopeChange, 0);
  Write(Chip, MainBank, FanControl, 0x80);
  Write(Chip, MainBank, StartTemperature, 90);
  Write(Chip, MainBank, FullTemperature, 100);
  Write(Chip, MainBank, StartDuty, Duty);
  Write(Chip, MainBank, FirstSlope, 0);
}

TEST(MonitorChip, TheFansFollowTheProgrammedCurveWithInertia) {
  MonitorChip Chip;
  Chip.Advance(Minute);
  const uint32_t Unprogrammed = Chip.Reading(MonitorSensor::CpuFan);
  EXPECT_GT(Unprogrammed, 500u);

  ProgramFlatCurve(Chip, 255);
  // Only half a second after the change, so the fan is still on its way.
  Chip.Advance(Minute + 500);
  const uint8_t Halfway = Chip.Duty(0);
  EXPECT_GT(Halfway, 90);
  EXPECT_LT(Halfway, 255) << "a fan takes a while to speed up";
  Chip.Advance(2 * Minute);
  EXPECT_EQ(Chip.Duty(0), 255);
  uint8_t Read = 0;
  ASSERT_TRUE(Chip.ReadRegister(MainBank, FanDuty, Read));
  EXPECT_EQ(Read, 255);
  EXPECT_NEAR(Chip.Reading(MonitorSensor::CpuFan), 2350, 30);
  EXPECT_LT(Chip.Duty(1), 200) << "the other channels keep their own curves";

  ProgramFlatCurve(Chip, 51);
  Chip.Advance(3 * Minute);
  EXPECT_EQ(Chip.Duty(0), 51);
  // A duty of 51 is a fifth of 255, so about 470 of the 2350 turns remain.
  EXPECT_NEAR(Chip.Reading(MonitorSensor::CpuFan), 2350 * 51 / 255, 30);
}

TEST(MonitorChip, SlopesAndTheCommitSequence) {
  MonitorChip Chip;
  Chip.Advance(Minute);
  uint8_t Degrees = 0;
  ASSERT_TRUE(Chip.ReadRegister(MainBank, CpuTemperature, Degrees));
  // From 51 at 20 degrees, 2.5 steps per degree: the duty at the current temperature.
  Write(Chip, MainBank, FanControl, 0x80);
  Write(Chip, MainBank, StartTemperature, 20);
  Write(Chip, MainBank, FullTemperature, 100);
  Write(Chip, MainBank, StartDuty, 51);
  // The upper bits hold whole steps and the low three bits eighths: 2 << 3 | 4 is 20, and 20 / 8
  // is 2.5. At 40 degrees the duty is 51 + 20 * 20 / 8 = 101.
  Write(Chip, MainBank, FirstSlope, 2 << 3 | 4);
  // The channel's bit is set before the global one, and the global one is then cleared by hand.
  for (const uint8_t Commit : {uint8_t(ChannelCommit + 1), GlobalCommit}) Write(Chip, MainBank, Commit, CommitBit);
  Write(Chip, MainBank, GlobalCommit, 0);
  Chip.Advance(3 * Minute);
  ASSERT_TRUE(Chip.ReadRegister(MainBank, CpuTemperature, Degrees));
  EXPECT_NEAR(Chip.Duty(0), 51 + (Degrees - 20) * 20 / 8, 6);
  uint8_t Armed = 0;
  ASSERT_TRUE(Chip.ReadRegister(MainBank, ChannelCommit + 1, Armed));
  // The test clears only the global bit; the channel's bit has to be cleared by the chip.
  EXPECT_EQ(Armed & CommitBit, 0) << "the chip has taken the channel's values";

  // Measured values cannot be written, and there is no fifth bank.
  Write(Chip, MainBank, CpuTemperature, 0);
  // The write is accepted, as the helper asserts, but has no effect.
  ASSERT_TRUE(Chip.ReadRegister(MainBank, CpuTemperature, Degrees));
  EXPECT_NE(Degrees, 0);
  // Banks count from zero, so BankCount is the first number that is not one.
  EXPECT_FALSE(Chip.WriteRegister(MonitorChip::BankCount, 0, 0));
}

TEST(MonitorChip, ReadingsMoveBelievablyUnlessFixed) {
  MonitorChip Chip;
  uint32_t Lowest = UINT32_MAX, Highest = 0, LargestStep = 0, Previous = 0;
  for (uint64_t Second = 0; Second < 600; ++Second) {
    Chip.Advance(Second * 1000);
    // In tenths of a degree: the bounds below mean 30 to 52 degrees, with less than 1.5 degrees
    // from one second to the next.
    const uint32_t Tenths = Chip.Reading(MonitorSensor::CpuTemperature);
    Lowest = std::min(Lowest, Tenths), Highest = std::max(Highest, Tenths);
    // The first second has nothing to compare with. The values are unsigned, so the smaller is
    // always taken from the larger.
    if (Second) LargestStep = std::max(LargestStep, Tenths > Previous ? Tenths - Previous : Previous - Tenths);
    Previous = Tenths;
    EXPECT_NEAR(Chip.Reading(MonitorSensor::Rail12V), 12096, 60);
  }
  EXPECT_GT(Highest - Lowest, 20u) << "it moves";
  EXPECT_GT(Lowest, 300u);
  EXPECT_LT(Highest, 520u);
  EXPECT_LT(LargestStep, 15u) << "and not by leaps";

  Chip.SetOverrides({{MonitorSensor::CpuCoreVoltage, 1631}, {MonitorSensor::CpuFan, 0}});
  // Overrides count at once, without another Advance, and a fixed 0 is a value like any other.
  EXPECT_EQ(Chip.Reading(MonitorSensor::CpuCoreVoltage), 1631u);
  EXPECT_EQ(Chip.Reading(MonitorSensor::CpuFan), 0u);
  EXPECT_EQ(Chip.Reading(0), 0u) << "a sensor that the chip lacks";
}

TEST(MonitorChip, OverridesAreWholeRecords) {
  // Each record is six bytes, little-endian: two for the sensor and four for the value. 3B 09 is
  // 0x93B, and 5F 06 00 00 is 0x65F, or 1631.
  const uint8_t Two[] = {0x3B, 0x09, 0x5F, 0x06, 0, 0, 0x35, 0x09, 0, 0, 0, 0};
  EXPECT_THAT(ParseMonitorOverrides(Two),
              testing::Optional(testing::ElementsAre(MONITOR_OVERRIDE{0x93B, 1631}, MONITOR_OVERRIDE{0x935, 0})));
  // One record and a stray byte: the whole input is refused, not cut to the record that fits.
  // Empty input is valid and fixes nothing.
  EXPECT_FALSE(ParseMonitorOverrides(std::span(Two).first(7)));
  EXPECT_THAT(ParseMonitorOverrides({}), testing::Optional(testing::IsEmpty()));
}

// The counter runs a nanosecond a virtual nanosecond. A window that the host stretched must not count: once it gave
// a clock of 6957 MHz for 2515.
TEST(CounterRate, ASlowMomentDoesNotCount) {
  // Both are static because the lambda is a template argument and so cannot capture anything.
  static const auto Stall = gBS->Stall;
  static int Windows = 0;
  gBS->Stall = Host::Service<[](size_t Microseconds) {
    // Only the first window is stretched, by 3500 microseconds. Counted, it would give 5'500'000
    // instead of 2'000'000.
    if (Windows++ == 0) Host::Clock().Advance(std::chrono::microseconds{3500});
    return Stall(Microseconds);
  }>;
  EXPECT_EQ(Board::CountsPerWindow(2000), 2'000'000u);
  gBS->Stall = Stall;
}

}  // namespace
