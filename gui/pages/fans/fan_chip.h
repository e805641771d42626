// Programs one channel of the hardware-monitor chip: a curve of one or two slopes from the first point to full duty,
// a manual curve, or full speed. Every value is a byte, as the chip takes it.
#pragma once

#include "platform/protocols/board/hwm_access.h"
#include "platform/protocols/fan_profiles.h"

// Duty steps per degree from (Ta, Da) to (Tb, Db), with three bits of fraction, at most MaxFanSlope. A segment that
// does not rise in temperature is as steep as the chip allows; one that falls in duty is flat.
inline constexpr uint8_t MaxFanSlope = 0x7F;
uint8_t EncodeFanSlope(uint8_t Ta, uint8_t Da, uint8_t Tb, uint8_t Db);

void SetFanFullSpeed(HWM_ACCESS_PROTOCOL& Chip, uint8_t Channel);
void ProgramFanOneSlope(HWM_ACCESS_PROTOCOL& Chip, uint8_t Channel, uint8_t T0, uint8_t T1, uint8_t D0);
void ProgramFanTwoSlopes(HWM_ACCESS_PROTOCOL& Chip, uint8_t Channel, uint8_t T0, uint8_t T1, uint8_t T2, uint8_t D0,
                         uint8_t D1);
void ProgramFanManualCurve(HWM_ACCESS_PROTOCOL& Chip, uint8_t Channel, uint8_t D3, uint8_t T3, uint8_t D2, uint8_t T2,
                           uint8_t D1, uint8_t T1);

// The mode's curve of the profile. A chassis fan with `FanOff` stops below the manual curve's second point.
void ProgramCpuFan(HWM_ACCESS_PROTOCOL& Chip, const FAN_PROFILE& Profile, FanMode Mode);
void ProgramChassisFan1(HWM_ACCESS_PROTOCOL& Chip, const FAN_PROFILE& Profile, FanMode Mode, bool FanOff);
void ProgramChassisFan2(HWM_ACCESS_PROTOCOL& Chip, const FAN_PROFILE& Profile, FanMode Mode, bool FanOff);
