// The fixed readings that a test leaves for the simulated monitor chip.
#include "board/monitor_chip/chip_model.h"
#include "platform/protocols/board/hardware_monitor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  auto Overrides = ParseMonitorOverrides({Data, Size});
  if (!Overrides) return 0;
  Board::MonitorChip Chip;
  Chip.SetOverrides(std::move(*Overrides));
  Chip.Advance(1000);
  for (const uint16_t Sensor : {MonitorSensor::CpuTemperature, MonitorSensor::CpuFan, MonitorSensor::Rail12V}) {
    Chip.Reading(Sensor);
  }
  return 0;
}
