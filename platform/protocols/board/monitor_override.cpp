#include "platform/protocols/board/monitor_override.h"

#include "platform/uefi/formats/bytes.h"

std::optional<std::vector<MONITOR_OVERRIDE>> ParseMonitorOverrides(std::span<const uint8_t> Bytes) {
  if (Bytes.size() % MonitorOverrideRecordSize != 0) return std::nullopt;
  ByteReader In{Bytes};
  std::vector<MONITOR_OVERRIDE> Overrides;
  while (In.Remaining() > 0) Overrides.push_back({.Sensor = In.U16(), .Value = In.U32()});
  if (!In.Ok()) return std::nullopt;
  return Overrides;
}
