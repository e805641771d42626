// The hardware-monitor chip's banked registers, for the code that programs the fans' curves.
#pragma once

#include "platform/uefi/base.h"

// A fan channel n (0 for the processor fan, 1 and 2 for the chassis fans) has these registers. A curve is a start
// point (temperature, duty) and a slope in duty steps per degree with three bits of fraction; a second slope may take
// over at a middle temperature. Writers end with the commit sequence, which some chips need to take the values.
namespace HwmRegister {
constexpr uint8_t MainBank = 0;
constexpr uint8_t CurveBank = 2;

constexpr uint8_t MainStride = 8;
constexpr uint8_t CurveStride = 16;

// In the main bank, at base + MainStride x n.
constexpr uint8_t FanControl = 0x60;  // Bit 7: the chip follows the curve; the low bits: a temperature at which a
                                      // fan that may stop starts (0 or 0x80: it never stops).
constexpr uint8_t CurveRuns = 0x80;   // Of the fan control: the curve runs and the fan never stops.
constexpr uint8_t StartTemperature = 0x61;
constexpr uint8_t FullTemperature = 0x62;  // At and above it the duty is 255.
constexpr uint8_t StartDuty = 0x63;
constexpr uint8_t FirstSlope = 0x64;    // Bit 7 is kept by writers.
constexpr uint8_t ChipOwnedBit = 0x80;  // Of the first slope.
constexpr uint8_t SlopeBits = 0x7F;     // Of the first slope and of the slope change.
constexpr uint8_t SlopeHold = 0x65;
// In the main bank, at 0x14 + channel (1 to 3): bit 7 takes the channel's new values.
constexpr uint8_t ChannelCommit = 0x14;
// In the main bank: a rising edge of bit 7 takes all pending values.
constexpr uint8_t GlobalCommit = 0x0A;
constexpr uint8_t CommitBit = 0x80;

// In the curve bank, at base + CurveStride x n.
constexpr uint8_t MiddleTemperature = 0x10;
constexpr uint8_t SlopeChange = 0x11;  // Bit 7: a second slope; the low bits are added to the first one.
constexpr uint8_t SecondSlope = 0x80;  // Of the slope change.
constexpr uint8_t MiddleHold = 0x13;
constexpr uint8_t CurveExtra1 = 0x15;
constexpr uint8_t CurveExtra2 = 0x19;

// Read only, in the main bank: what the chip measures now.
constexpr uint8_t CpuTemperature = 0x20;    // Degrees Celsius.
constexpr uint8_t BoardTemperature = 0x21;  // Degrees Celsius.
constexpr uint8_t FanDuty = 0x28;           // At 0x28 + n: the duty that the fan gets, 0-255.
}  // namespace HwmRegister

struct HWM_ACCESS_PROTOCOL {
  static constexpr EFI_GUID Guid = "6903637D-EDB3-4B98-A0C3-D4AC7E878BC3"_guid;
  static constexpr uint64_t CurrentRevision = 1;

  uint64_t Revision;
  uint64_t ChipId;
  uint64_t BankCount;
  uint64_t RegistersPerBank;
  EFI_STATUS(EFIAPI* ReadHwmRegister)(uint8_t Bank, uint8_t Register, uint8_t* Value);
  EFI_STATUS(EFIAPI* WriteHwmRegister)(uint8_t Bank, uint8_t Register, uint8_t Value);
};
static_assert(offsetof(HWM_ACCESS_PROTOCOL, ReadHwmRegister) == 0x20 &&
              offsetof(HWM_ACCESS_PROTOCOL, WriteHwmRegister) == 0x28);
