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
constexpr uint64_t MostStepsPerAdvance = 1000;  // After a long pause the fans have long settled anyway.
constexpr uint32_t TenthsPerDegree = 10;
constexpr uint32_t RpmJitterDivisor = 100;  // A fan's speed wavers by about 1% of its full speed.
constexpr uint32_t SlopeFractionSteps = 8;  // Slopes are in eighths of a duty step per degree.

// Each reading wobbles with a period of its own (milliseconds) and a seed of its own, so none move in step.
struct WobbleOf {
  uint32_t Period;
  uint32_t Seed;
};
constexpr WobbleOf CpuDrift{23000, 1}, CpuFlicker{2500, 2}, BoardDrift{61000, 3};
constexpr uint32_t VoltagePeriod = 3100;                                // Seeded by the sensor code.
constexpr uint32_t FanPeriod = 900, FanPeriodStep = 300, FanSeed = 10;  // Plus the channel times the step and one.

// A wobble's range is [-WobbleScale, WobbleScale]; its easing is worked in thousandths of the period.
constexpr int64_t WobbleScale = 1000;
constexpr int64_t Thousandths = 1000;
constexpr uint64_t KnotPrime = 7919;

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

// A 64-bit mixing finaliser: neighbouring knots get unrelated heights.
constexpr unsigned MixShift = 33;
constexpr uint64_t MixFirst = 0xFF51AFD7ED558CCDull, MixSecond = 0xC4CEB9FE1A85EC53ull;

uint32_t Hash(uint64_t Value) {
  Value ^= Value >> MixShift;
  Value *= MixFirst;
  Value ^= Value >> MixShift;
  Value *= MixSecond;
  Value ^= Value >> MixShift;
  return static_cast<uint32_t>(Value);
}

int32_t Height(uint64_t Knot, uint32_t Seed) {
  return static_cast<int32_t>(Hash(Knot * KnotPrime + Seed) % (2 * WobbleScale + 1) - WobbleScale);
}

// The change of slope is a seven-bit two's complement number: the second slope may be the flatter one.
int8_t SevenBitSigned(uint8_t Byte) {
  constexpr int SignBit = (SlopeBits + 1) / 2, Modulus = SlopeBits + 1;
  const int Bits = Byte & SlopeBits;
  return static_cast<int8_t>(Bits >= SignBit ? Bits - Modulus : Bits);
}

int64_t Scaled(int32_t Wobbled, uint32_t Swing) { return int64_t{Wobbled} * Swing / WobbleScale; }

int32_t AddSigned(uint32_t Base, int64_t Delta) { return static_cast<int32_t>(static_cast<int64_t>(Base) + Delta); }

}  // namespace

int32_t Wobble(uint64_t Milliseconds, uint32_t Period, uint32_t Seed) {
  const uint64_t Knot = Milliseconds / Period;
  const int64_t Position = static_cast<int64_t>(Milliseconds % Period) * Thousandths / Period;
  const int64_t Eased =
      Position * Position * (3 * Thousandths - 2 * Position) / (Thousandths * Thousandths);  // Smoothstep.
  const int64_t From = Height(Knot, Seed), To = Height(Knot + 1, Seed);
  return static_cast<int32_t>(From + (To - From) * Eased / Thousandths);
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

  const auto Wobbled = [&](WobbleOf Of) { return Wobble(mNow, Of.Period, Of.Seed); };
  mCpuTenths = AddSigned(IdleCpuTenths,
                         Scaled(Wobbled(CpuDrift), CpuSwingTenths) + Scaled(Wobbled(CpuFlicker), CpuFlickerTenths));
  mBoardTenths = AddSigned(IdleBoardTenths, Scaled(Wobbled(BoardDrift), BoardSwingTenths));
  At(MainBank, CpuTemperature) = static_cast<uint8_t>(mCpuTenths / TenthsPerDegree);
  At(MainBank, BoardTemperature) = static_cast<uint8_t>(mBoardTenths / TenthsPerDegree);

  // The fans approach their curve's duty in short steps, so a long pause lands where many short ones would.
  const uint64_t Steps =
      std::min<uint64_t>((mNow - From) / StepMilliseconds + (mNow > From ? 1 : 0), MostStepsPerAdvance);
  for (size_t Fan = 0; Fan < FanCount; ++Fan) {
    const uint32_t Target = TargetDutyOf(Fan, mCpuTenths / TenthsPerDegree) * DutyFraction;
    for (uint64_t Step = 0; Step < Steps; ++Step) {
      const int64_t Gap = static_cast<int64_t>(Target) - mDuty[Fan];
      const int64_t Move = Gap * StepMilliseconds / (int64_t{MillisecondsPerSecond} * DutyApproachPerSecond);
      mDuty[Fan] = static_cast<uint32_t>(mDuty[Fan] + (Move != 0 ? Move : Gap));
    }
    At(MainBank, static_cast<uint8_t>(FanDuty + Fan)) = Duty(Fan);
    const uint32_t Jitter = FullSpeedRpm[Fan] / RpmJitterDivisor;
    const auto Channel = static_cast<uint32_t>(Fan);
    const int32_t Wavered = Wobble(mNow, FanPeriod + FanPeriodStep * Channel, FanSeed + Channel);
    const int64_t Rpm =
        int64_t{FullSpeedRpm[Fan]} * mDuty[Fan] / (int64_t{DutySteps} * DutyFraction) + Scaled(Wavered, Jitter);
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
  int64_t Eighths = int64_t{Degrees - Fan_.Start} * (Fan_.FirstSlope & SlopeBits);
  if (Fan_.HasSecondSlope && Degrees > Fan_.Middle) Eighths += int64_t{Degrees - Fan_.Middle} * Fan_.ExtraSlope;
  return static_cast<uint32_t>(std::clamp<int64_t>(Fan_.StartDuty + Eighths / SlopeFractionSteps, 0, DutySteps));
}

void MonitorChip::LatchCurve(size_t Fan) {
  const auto Main = [&](uint8_t Base) { return At(MainBank, static_cast<uint8_t>(Base + MainStride * Fan)); };
  const auto Second = [&](uint8_t Base) { return At(CurveBank, static_cast<uint8_t>(Base + CurveStride * Fan)); };
  const uint8_t Control = Main(FanControl);
  const uint8_t Change = Second(SlopeChange);
  mCurves[Fan] = {.Programmed = true,
                  .StopBelow = static_cast<uint8_t>(Control == CurveRuns ? 0 : Control),
                  .Start = Main(StartTemperature),
                  .Full = Main(FullTemperature),
                  .StartDuty = Main(StartDuty),
                  .FirstSlope = Main(FirstSlope),
                  .HasSecondSlope = (Change & SecondSlope) != 0,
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
    return AddSigned(Voltage.Millivolts, Scaled(Wobble(mNow, VoltagePeriod, Sensor), Voltage.Swing));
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
