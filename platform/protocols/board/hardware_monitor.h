// The readings of the hardware-monitor chip, in plain units. The chip's banked registers are in hwm_access.h.
#pragma once

#include "platform/uefi/base.h"

// The sensor codes that the chip's readings are asked for by.
namespace MonitorSensor {
constexpr uint16_t CpuTemperature = 0x931;    // Tenths of a degree Celsius.
constexpr uint16_t BoardTemperature = 0x933;  // Tenths of a degree Celsius.
constexpr uint16_t CpuFan = 0x935;            // Revolutions per minute.
constexpr uint16_t Chassis1Fan = 0x937;
constexpr uint16_t Chassis2Fan = 0x939;
constexpr uint16_t CpuCoreVoltage = 0x93B;  // Millivolts.
constexpr uint16_t Rail3V3 = 0x93D;
constexpr uint16_t Rail5V = 0x93F;
constexpr uint16_t Rail12V = 0x941;
}  // namespace MonitorSensor

struct HARDWARE_MONITOR_PROTOCOL {
  static constexpr EFI_GUID Guid = "4F52A445-7682-45AB-CEB2-152E0C2DB4E6"_guid;

  // Each gives 0 for a code that the chip does not have.
  uint32_t(EFIAPI* ReadTemperature)(uint16_t Sensor);
  uint32_t(EFIAPI* ReadVoltage)(uint16_t Sensor);
  uint32_t(EFIAPI* ReadFanSpeed)(uint16_t Fan);
};
