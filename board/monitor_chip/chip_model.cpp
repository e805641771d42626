#include "board/monitor_chip/chip_model.h"

#include <algorithm>
#include <utility>

#include "platform/protocols/board/hardware_monitor.h"
#include "platform/protocols/board/hwm_access.h"

namespace Board {
namespace {

using namespace HwmRegister;

constexpr uint32_t IdleCpuTenths = 415, CpuSwingTenths = 55, CpuFlickerTenths = 6;
constexpr uint32_t IdleBoardTenths = 330, BoardSwingTenths = 18;
constexpr std::array<uint32_t, MonitorChip::FanCount> FullSpeedRpm{2350, 1720, 1480};
constexpr uint32_t DutySteps = 255;
constexpr uint32_t DutyFraction = 256;
constexpr uint32_t DutyApproachPerSecond = 3;  // A fan covers a third of the way to its new duty each second.
constexpr uint32_t StepMilliseconds = 250;
constexpr uint32_t MillisecondsPerSecond = 1000;

// Until setup programs a curve: 35% up to 40 degrees, full speed from 80.
constexpr uint32_t UnprogrammedDuty = 90, UnprogrammedStart = 40, UnprogrammedFull = 80;

struct Nominal {
  uint16_t Sensor;
  uint32_t Millivolts;
  uint32_t Swing;
};
constexpr Nominal Voltages[] = {
    {MonitorSensor::CpuCoreVoltage, 1232, 14},
    {MonitorSensor::Rail12V, 12096, 48},
    {MonitorSensor::Rail5V, 5040, 20},
    {MonitorSensor::Rail3V3, 3344, 12},
};

uint32_t Hash(uint64_t Value) {
  Value ^= Value >> 33;
  Value *= 0xFF51AFD7ED558CCDull;
  Value ^= Value >> 33;
  Value *= 0xC4CEB9FE1A85EC53ull;
  Value ^= Value >> 33;
  return static_cast<uint32_t>(Value);
}

int32_t Height(uint64_t Knot, uint32_t Seed) { return static_cast<int32_t>(Hash(Knot * 7919 + Seed) % 2001) - 1000; }

// The change of slope is a seven-bit two's complement number: the second slope may be the flatter one.
int8_t SevenBitSigned(uint8_t Byte) {
  return static_cast<int8_t>((Byte & 0x7F) >= 0x40 ? (Byte & 0x7F) - 0x80 : Byte & 0x7F);
}

int32_t AddSigned(uint32_t Base, int64_t Delta) { return static_cast<int32_t>(static_cast<int64_t>(Base) + Delta); }

}  // namespace

int32_t Wobble(uint64_t Milliseconds, uint32_t Period, uint32_t Seed) {
  const uint64_t Knot = Milliseconds / Period;
  const int64_t Position = static_cast<int64_t>(Milliseconds % Period) * 1000 / Period;  // 0-999
  const int64_t Eased = Position * Position * (3000 - 2 * Position) / 1000000;           // Smoothstep, 0-999.
  const int64_t From = Height(Knot, Seed), To = Height(Knot + 1, Seed);
  return static_cast<int32_t>(From + (To - From) * Eased / 1000);
}

MonitorChip::MonitorChip() {
  for (size_t Fan = 0; Fan < FanCount; ++Fan) mDuty[Fan] = UnprogrammedDuty * DutyFraction;
  Advance(0);
}

void MonitorChip::Advance(uint64_t Milliseconds) {
  if (mStarted && Milliseconds <= mNow) return;
  const uint64_t From = mStarted ? mNow : Milliseconds;
  mStarted = true;
  mNow = Milliseconds;

  mCpuTenths = AddSigned(IdleCpuTenths, int64_t{Wobble(mNow, 23000, 1)} * CpuSwingTenths / 1000 +
                                            int64_t{Wobble(mNow, 2500, 2)} * CpuFlickerTenths / 1000);
  mBoardTenths = AddSigned(IdleBoardTenths, int64_t{Wobble(mNow, 61000, 3)} * BoardSwingTenths / 1000);
  At(MainBank, CpuTemperature) = static_cast<uint8_t>(mCpuTenths / 10);
  At(MainBank, BoardTemperature) = static_cast<uint8_t>(mBoardTenths / 10);

  // The fans approach their curve's duty in short steps, so a long pause lands where many short ones would.
  const uint64_t Steps = std::min<uint64_t>((mNow - From) / StepMilliseconds + (mNow > From ? 1 : 0), 1000);
  for (size_t Fan = 0; Fan < FanCount; ++Fan) {
    const uint32_t Target = TargetDutyOf(Fan, mCpuTenths / 10) * DutyFraction;
    for (uint64_t Step = 0; Step < Steps; ++Step) {
      const int64_t Gap = static_cast<int64_t>(Target) - mDuty[Fan];
      const int64_t Move = Gap * StepMilliseconds / (int64_t{MillisecondsPerSecond} * DutyApproachPerSecond);
      mDuty[Fan] = static_cast<uint32_t>(mDuty[Fan] + (Move != 0 ? Move : Gap));
    }
    At(MainBank, static_cast<uint8_t>(FanDuty + Fan)) = Duty(Fan);
    const uint32_t Jitter = FullSpeedRpm[Fan] / 100;
    const int64_t Rpm = int64_t{FullSpeedRpm[Fan]} * mDuty[Fan] / (int64_t{DutySteps} * DutyFraction) +
                        int64_t{Wobble(mNow, 900 + 300 * Fan, 10 + Fan)} * Jitter / 1000;
    mRpm[Fan] = Duty(Fan) == 0 ? 0 : static_cast<uint32_t>(std::max<int64_t>(Rpm, 0));
  }
}

uint8_t MonitorChip::Duty(size_t Fan) const {
  return Fan < FanCount ? static_cast<uint8_t>(std::min(mDuty[Fan] / DutyFraction, DutySteps)) : 0;
}

uint32_t MonitorChip::TargetDutyOf(size_t Fan, uint32_t Degrees) const {
  const Curve& Fan_ = mCurves[Fan];
  if (!Fan_.Programmed) {
    if (Degrees <= UnprogrammedStart) return UnprogrammedDuty;
    if (Degrees >= UnprogrammedFull) return DutySteps;
    return UnprogrammedDuty +
           (DutySteps - UnprogrammedDuty) * (Degrees - UnprogrammedStart) / (UnprogrammedFull - UnprogrammedStart);
  }
  if (Fan_.StopBelow && Degrees < Fan_.StopBelow) return 0;
  if (Degrees >= Fan_.Full) return DutySteps;
  if (Degrees <= Fan_.Start) return Fan_.StartDuty;
  // Slopes are in eighths of a duty step per degree.
  int64_t Eighths = int64_t{Degrees - Fan_.Start} * (Fan_.FirstSlope & 0x7F);
  if (Fan_.HasSecondSlope && Degrees > Fan_.Middle) Eighths += int64_t{Degrees - Fan_.Middle} * Fan_.ExtraSlope;
  return static_cast<uint32_t>(std::clamp<int64_t>(Fan_.StartDuty + Eighths / 8, 0, DutySteps));
}

void MonitorChip::LatchCurve(size_t Fan) {
  const auto Main = [&](uint8_t Base) { return At(MainBank, static_cast<uint8_t>(Base + MainStride * Fan)); };
  const auto Second = [&](uint8_t Base) { return At(CurveBank, static_cast<uint8_t>(Base + CurveStride * Fan)); };
  const uint8_t Control = Main(FanControl);
  const uint8_t Change = Second(SlopeChange);
  mCurves[Fan] = {.Programmed = true,
                  .StopBelow = static_cast<uint8_t>(Control == 0x80 ? 0 : Control),
                  .Start = Main(StartTemperature),
                  .Full = Main(FullTemperature),
                  .StartDuty = Main(StartDuty),
                  .FirstSlope = Main(FirstSlope),
                  .HasSecondSlope = (Change & 0x80) != 0,
                  .Middle = Second(MiddleTemperature),
                  .ExtraSlope = SevenBitSigned(Change)};
  // Full speed is written as a start duty of 255 with no slope.
  if (mCurves[Fan].Full == 0 && mCurves[Fan].StartDuty == DutySteps) mCurves[Fan].Full = 1;
}

// The chip follows its registers at once; the commit bits only read back as taken.
void MonitorChip::OnCommit(uint8_t Register, uint8_t Previous, uint8_t Value) {
  if (Register != GlobalCommit || (Previous & CommitBit) || !(Value & CommitBit)) return;
  for (size_t Fan = 0; Fan < FanCount; ++Fan) At(MainBank, static_cast<uint8_t>(ChannelCommit + Fan + 1)) &= ~CommitBit;
}

std::optional<size_t> MonitorChip::ChannelOf(uint8_t Bank, uint8_t Register) {
  constexpr uint8_t MainLast = SlopeHold - FanControl, CurveFirst = MiddleTemperature, CurveLast = CurveExtra2;
  for (size_t Fan = 0; Fan < FanCount; ++Fan) {
    const int Main = Register - FanControl - MainStride * static_cast<int>(Fan);
    const int Second = Register - CurveStride * static_cast<int>(Fan);
    if (Bank == MainBank && Main >= 0 && Main <= MainLast) return Fan;
    if (Bank == CurveBank && Second >= CurveFirst && Second <= CurveLast) return Fan;
  }
  return std::nullopt;
}

bool MonitorChip::ReadRegister(uint8_t Bank, uint8_t Register, uint8_t& Value) const {
  if (Bank >= BankCount) return false;
  Value = At(Bank, Register);
  return true;
}

bool MonitorChip::WriteRegister(uint8_t Bank, uint8_t Register, uint8_t Value) {
  if (Bank >= BankCount) return false;
  const bool ReadOnly = Bank == MainBank && Register >= CpuTemperature && Register < FanDuty + FanCount;
  if (ReadOnly) return true;
  const uint8_t Previous = std::exchange(At(Bank, Register), Value);
  if (Bank == MainBank) OnCommit(Register, Previous, Value);
  if (const auto Fan = ChannelOf(Bank, Register)) LatchCurve(*Fan);
  return true;
}

uint32_t MonitorChip::Measured(uint16_t Sensor) const {
  switch (Sensor) {
    case MonitorSensor::CpuTemperature: return mCpuTenths;
    case MonitorSensor::BoardTemperature: return mBoardTenths;
    case MonitorSensor::CpuFan: return mRpm[0];
    case MonitorSensor::Chassis1Fan: return mRpm[1];
    case MonitorSensor::Chassis2Fan: return mRpm[2];
    default: break;
  }
  for (const Nominal& Voltage : Voltages) {
    if (Voltage.Sensor != Sensor) continue;
    return AddSigned(Voltage.Millivolts, int64_t{Wobble(mNow, 3100, Sensor)} * Voltage.Swing / 1000);
  }
  return 0;
}

uint32_t MonitorChip::Reading(uint16_t Sensor) const {
  for (const MONITOR_OVERRIDE& Fixed : mOverrides) {
    if (Fixed.Sensor == Sensor) return Fixed.Value;
  }
  return Measured(Sensor);
}

}  // namespace Board
