#include "board/forms/monitor_readings.h"

#include <array>

#include "board/forms/stores.h"
#include "platform/protocols/board/hardware_monitor.h"
#include "platform/uefi/event.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"

namespace Board {
namespace {

using enum ReadingKind;

constexpr uint64_t RefreshSeconds = 1;
constexpr char16_t NoReading[] = u"N/A";  // The forms' own text of each reading.
constexpr uint32_t TenthsPerDegree = 10;
constexpr uint32_t MillivoltsPerVolt = 1000;

struct Sensor {
  uint16_t Code;
  ReadingKind Kind;
  EFI_STRING_ID Text;
};
constexpr Sensor Sensors[] = {
    {MonitorSensor::CpuTemperature, Temperature, TextId::CpuTemperatureReading},
    {MonitorSensor::BoardTemperature, Temperature, TextId::BoardTemperatureReading},
    {MonitorSensor::CpuFan, FanSpeed, TextId::CpuFanReading},
    {MonitorSensor::Chassis1Fan, FanSpeed, TextId::ChassisFan1Reading},
    {MonitorSensor::Chassis2Fan, FanSpeed, TextId::ChassisFan2Reading},
    {MonitorSensor::CpuCoreVoltage, Voltage, TextId::CoreVoltageReading},
    {MonitorSensor::Rail3V3, Voltage, TextId::Rail3V3Reading},
    {MonitorSensor::Rail5V, Voltage, TextId::Rail5VReading},
    {MonitorSensor::Rail12V, Voltage, TextId::Rail12VReading},
};

struct ReadingTexts {
  const FORMS_PROTOCOL* Forms = nullptr;
  std::array<std::u16string, std::size(Sensors)> Shown;
};
ReadingTexts gTexts;

uint32_t Read(const HARDWARE_MONITOR_PROTOCOL& Chip, const Sensor& Each) {
  switch (Each.Kind) {
    case Temperature: return Chip.ReadTemperature(Each.Code);
    case FanSpeed: return Chip.ReadFanSpeed(Each.Code);
    case Voltage: return Chip.ReadVoltage(Each.Code);
  }
  return 0;
}

// The chip is looked for each time, since its driver may start after the forms or not at all.
void EFIAPI UpdateTexts(EFI_EVENT, void*) {
  const auto* Chip = LocateProtocol<HARDWARE_MONITOR_PROTOCOL>();
  for (size_t Index = 0; Index < std::size(Sensors); ++Index) {
    const Sensor& Each = Sensors[Index];
    std::u16string Text = FormatReading(Each.Kind, Chip ? Read(*Chip, Each) : 0);
    if (Text == gTexts.Shown[Index]) continue;
    gTexts.Forms->SetText(Each.Text, Text.c_str());
    gTexts.Shown[Index] = std::move(Text);
  }
}

}  // namespace

std::u16string FormatReading(ReadingKind Kind, uint32_t Value) {
  if (Value == 0) return NoReading;
  switch (Kind) {
    case Temperature: return Format(u"%u°C", (Value + TenthsPerDegree / 2) / TenthsPerDegree);
    case FanSpeed: return Format(u"%u RPM", Value);
    case Voltage: return Format(u"%u.%03u V", Value / MillivoltsPerVolt, Value % MillivoltsPerVolt);
  }
  return NoReading;
}

void StartMonitorReadings(const FORMS_PROTOCOL& Forms) {
  gTexts.Forms = &Forms;
  gTexts.Shown.fill(NoReading);
  UpdateTexts(nullptr, nullptr);
  Event::OnProtocol(HARDWARE_MONITOR_PROTOCOL::Guid, UpdateTexts).Release();
  Event::CreateTimerEvent(TimerPeriodic, TimerSeconds(RefreshSeconds), UpdateTexts).Release();
}

}  // namespace Board
