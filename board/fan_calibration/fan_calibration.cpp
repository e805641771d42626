#include "board/fan_calibration/fan_calibration.h"

#include "platform/hardware/hardware.h"
#include "platform/protocols/fan_profiles.h"
#include "platform/uefi/event.h"
#include "platform/uefi/trace.h"

namespace Board {
namespace {

// The headers' type switch: a set bit runs that chassis header as DC. Without the register, every fan is PWM.
constexpr uint64_t HeaderDcRegister = 0xFEC30000;
constexpr uint32_t Absent = 0xFFFFFFFF;
constexpr uint32_t HeaderBits[FanHeaderCount] = {0, 1u << 3, 1u << 4};

// The lowest duty, in percent, at which the reference board's fans still turn. A DC fan needs a higher voltage to
// start than a PWM fan needs pulses.
constexpr uint8_t LowestPwmPercent[FanHeaderCount] = {20, 20, 20};
constexpr uint8_t LowestDcPercent[FanHeaderCount] = {50, 45, 45};

void EFIAPI Calibrate(EFI_EVENT, void*) {
  const uint32_t Header = Hardware::ReadMmio32(HeaderDcRegister);
  FanCalibration Lowest{};
  FanCalibrationKinds Kinds{};
  for (size_t Fan = 0; Fan < FanHeaderCount; ++Fan) {
    const bool Dc = Header != Absent && (Header & HeaderBits[Fan]);
    Lowest[Fan] = Dc ? LowestDcPercent[Fan] : LowestPwmPercent[Fan];
    Kinds[Fan] = Dc ? FanCalibrationKind::Dc : FanCalibrationKind::Pwm;
  }
  const EFI_STATUS Written = FanCalibrateData.WriteValue(Lowest);
  const EFI_STATUS Marked = EFI_ERROR(Written) ? Written : FanCalibrateFlag.WriteValue(Kinds);
  Trace("board: fans calibrated: %u %u %u %%, %r", Lowest[0], Lowest[1], Lowest[2], Marked);
}

}  // namespace

EFI_STATUS FanCalibrationEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  return Event::OnProtocol(FanOptimizeRequestGuid, Calibrate).Release() ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

}  // namespace Board
