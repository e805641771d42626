// Fixed readings for the simulated monitor chip. A test writes the variable, and the chip reports its values in
// place of what it would measure, until the variable is deleted.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/uefi/base.h"

inline constexpr char16_t MonitorOverrideName[] = u"MonitorOverride";
inline constexpr EFI_GUID MonitorOverrideGuid = "B5E0A2D4-3C71-4F8E-9A26-7D14C0E59F83"_guid;

// The variable is a list of these, packed: a sensor code (hardware_monitor.h) and its reading.
struct MONITOR_OVERRIDE {
  uint16_t Sensor;
  uint32_t Value;

  bool operator==(const MONITOR_OVERRIDE&) const = default;
};
inline constexpr size_t MonitorOverrideRecordSize = 6;

// Null when the bytes are not whole records.
std::optional<std::vector<MONITOR_OVERRIDE>> ParseMonitorOverrides(std::span<const uint8_t> Bytes);
