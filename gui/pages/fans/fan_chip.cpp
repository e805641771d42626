#include "gui/pages/fans/fan_chip.h"

#include <algorithm>

#include "platform/uefi/trace.h"

namespace {

namespace Reg = HwmRegister;

constexpr uint8_t FullDuty = 0xFF;
constexpr int32_t Milli = 1000;
constexpr int32_t FractionSteps = 8;  // Three bits, below the whole steps.

// Writes and reads of one channel.
class Channel {
 public:
  Channel(HWM_ACCESS_PROTOCOL& Chip, uint8_t Number) : mChip(Chip), mNumber(Number), mIndex(Number - 1) {}

  void Main(uint8_t Register, uint8_t Value) { Write(Reg::MainBank, Register + Reg::MainStride * mIndex, Value); }
  void Bend(uint8_t Register, uint8_t Value) { Write(Reg::CurveBank, Register + Reg::CurveStride * mIndex, Value); }
  uint8_t ReadMain(uint8_t Register) { return Read(Reg::MainBank, Register + Reg::MainStride * mIndex); }

  void ClearBendAndLimits() {
    Bend(Reg::SlopeChange, 0);
    Bend(Reg::CurveExtra1, 0);
    Bend(Reg::CurveExtra2, 0);
  }

  // The chip takes the new curve when the channel's latch and then the update bit are pulsed.
  void Commit() {
    SetBits(Reg::ChannelCommit + mNumber, Reg::CommitBit);
    SetBits(Reg::GlobalCommit, Reg::CommitBit);
    Write(Reg::MainBank, Reg::GlobalCommit, Read(Reg::MainBank, Reg::GlobalCommit) & ~Reg::CommitBit);
  }

 private:
  void SetBits(uint8_t Register, uint8_t Bits) { Write(Reg::MainBank, Register, Read(Reg::MainBank, Register) | Bits); }
  uint8_t Read(uint8_t Bank, uint8_t Register) {
    uint8_t Value = 0;
    return EFI_ERROR(mChip.ReadHwmRegister(Bank, Register, &Value)) ? 0 : Value;
  }
  // The trace lets a curve be followed to the chip.
  void Write(uint8_t Bank, uint8_t Register, uint8_t Value) {
    Trace("fans: chip %u:%02x=%02x", Bank, Register, Value);
    mChip.WriteHwmRegister(Bank, Register, Value);
  }

  HWM_ACCESS_PROTOCOL& mChip;
  const uint8_t mNumber;
  const uint8_t mIndex;
};

void ProgramChannel(HWM_ACCESS_PROTOCOL& Chip, uint8_t Number, const FAN_PROFILE& Profile, FanMode Mode,
                    uint8_t ManualControl) {
  const auto Byte = [](uint32_t Value) { return static_cast<uint8_t>(Value); };
  switch (Mode) {
    case FanMode::Standard:
    case FanMode::Silent:
    case FanMode::Turbo: {
      const auto& [T, D] = Profile.CurveOf(Mode);
      if (Profile.Variant == FanVariant::Pwm)
        return ProgramFanTwoSlopes(Chip, Number, Byte(T[0]), Byte(T[1]), Byte(T[2]), Byte(D[0]), Byte(D[1]));
      return ProgramFanOneSlope(Chip, Number, Byte(T[0]), Byte(T[1]), Byte(D[0]));
    }
    case FanMode::Manual: {
      const auto& [T, D] = Profile.Manual;
      ProgramFanManualCurve(Chip, Number, Byte(D[3]), Byte(T[3]), Byte(D[2]), Byte(T[2]), Byte(D[1]), Byte(T[1]));
      return Channel(Chip, Number).Main(Reg::FanControl, ManualControl);
    }
    case FanMode::FullSpeed: return SetFanFullSpeed(Chip, Number);
    default: return;
  }
}

}  // namespace

uint8_t EncodeFanSlope(uint8_t Ta, uint8_t Da, uint8_t Tb, uint8_t Db) {
  if (Tb <= Ta) return MaxFanSlope;
  if (Db <= Da) return 0;
  const int32_t Rise = Db - Da, Run = Tb - Ta;
  const int32_t Fraction = Rise * Milli / Run % Milli * FractionSteps / Milli;
  return static_cast<uint8_t>(std::min<int32_t>(Rise / Run * FractionSteps | Fraction, MaxFanSlope));
}

void SetFanFullSpeed(HWM_ACCESS_PROTOCOL& Chip, uint8_t Number) {
  Channel Fan(Chip, Number);
  Fan.Main(Reg::FanControl, Reg::CurveRuns);
  Fan.Main(Reg::StartDuty, FullDuty);
  Fan.ClearBendAndLimits();
}

void ProgramFanOneSlope(HWM_ACCESS_PROTOCOL& Chip, uint8_t Number, uint8_t T0, uint8_t T1, uint8_t D0) {
  Channel Fan(Chip, Number);
  Fan.Main(Reg::FanControl, Reg::CurveRuns);
  Fan.Main(Reg::StartTemperature, T0);
  Fan.Main(Reg::FullTemperature, T1);
  Fan.Main(Reg::StartDuty, D0);
  Fan.Main(Reg::FirstSlope, EncodeFanSlope(T0, D0, T1, FullDuty));
  Fan.Main(Reg::SlopeHold, 0);
  Fan.ClearBendAndLimits();
  Fan.Commit();
}

void ProgramFanTwoSlopes(HWM_ACCESS_PROTOCOL& Chip, uint8_t Number, uint8_t T0, uint8_t T1, uint8_t T2, uint8_t D0,
                         uint8_t D1) {
  Channel Fan(Chip, Number);
  const uint8_t First = EncodeFanSlope(T0, D0, T1, D1);
  const uint8_t Second = EncodeFanSlope(T1, D1, T2, FullDuty);
  Fan.Bend(Reg::SlopeChange, 0);
  Fan.Main(Reg::FanControl, Reg::CurveRuns);
  Fan.Main(Reg::StartTemperature, T0);
  Fan.Main(Reg::FullTemperature, T2);
  Fan.Main(Reg::StartDuty, D0);
  Fan.Main(Reg::FirstSlope, First);
  Fan.Main(Reg::SlopeHold, 0);
  Fan.Bend(Reg::MiddleTemperature, T1);
  Fan.Bend(Reg::MiddleHold, 0);
  Fan.Bend(Reg::SlopeChange, static_cast<uint8_t>(Second - First) | Reg::SecondSlope);
  Fan.Bend(Reg::CurveExtra1, 0);
  Fan.Bend(Reg::CurveExtra2, 0);
  Fan.Commit();
}

void ProgramFanManualCurve(HWM_ACCESS_PROTOCOL& Chip, uint8_t Number, uint8_t D3, uint8_t T3, uint8_t D2, uint8_t T2,
                           uint8_t D1, uint8_t T1) {
  Channel Fan(Chip, Number);
  uint8_t First = EncodeFanSlope(T1, D1, T2, D2);
  const uint8_t Second = EncodeFanSlope(T2, D2, T3, D3);
  uint8_t Bend = Second - First;
  // A curve that bends down cannot be set; one straight slope from the first point to the last stands in for it.
  if (First > Second && T3 > T1) {
    First = EncodeFanSlope(T1, D1, T3, D3);
    Bend = 0;
  }
  Fan.Bend(Reg::SlopeChange, 0);
  Fan.Main(Reg::StartTemperature, T1);
  Fan.Main(Reg::FullTemperature, T3);
  Fan.Main(Reg::StartDuty, D1);
  Fan.Main(Reg::FirstSlope, (Fan.ReadMain(Reg::FirstSlope) & Reg::ChipOwnedBit) | First);
  Fan.Bend(Reg::MiddleTemperature, T2);
  Fan.Bend(Reg::MiddleHold, 0);
  Fan.Bend(Reg::SlopeChange, Bend | Reg::SecondSlope);
  Fan.Bend(Reg::CurveExtra1, 0);
  Fan.Bend(Reg::CurveExtra2, 0);
  Fan.Commit();
}

void ProgramCpuFan(HWM_ACCESS_PROTOCOL& Chip, const FAN_PROFILE& Profile, FanMode Mode) {
  ProgramChannel(Chip, 1, Profile, Mode, Reg::CurveRuns);
}

void ProgramChassisFan1(HWM_ACCESS_PROTOCOL& Chip, const FAN_PROFILE& Profile, FanMode Mode, bool FanOff) {
  ProgramChannel(Chip, 2, Profile, Mode, FanOff ? static_cast<uint8_t>(Profile.Manual.X[1]) : Reg::CurveRuns);
}

void ProgramChassisFan2(HWM_ACCESS_PROTOCOL& Chip, const FAN_PROFILE& Profile, FanMode Mode, bool FanOff) {
  ProgramChannel(Chip, 3, Profile, Mode, FanOff ? static_cast<uint8_t>(Profile.Manual.X[1]) : Reg::CurveRuns);
}
