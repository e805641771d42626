#include "board/monitor_chip/monitor_chip.h"

#include <optional>

#include "board/common/counter_rate.h"
#include "board/monitor_chip/chip_model.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/board/hardware_monitor.h"
#include "platform/protocols/board/hwm_access.h"
#include "platform/protocols/board/voltage_reading.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/variable.h"

namespace Board {
namespace {

constexpr uint64_t SimulatedChipId = 0x5643'4D30;  // "VCM0"
constexpr uint64_t OverrideRereadMilliseconds = 200;
constexpr uint64_t CalibrationMicroseconds = 1000;

constexpr NvramVariable OverrideVariable{MonitorOverrideName, MonitorOverrideGuid};

struct ChipState {
  MonitorChip Chip;
  uint64_t CounterStart = 0;
  uint64_t CountsPerMillisecond = 1;
  std::optional<uint64_t> OverridesReadAt;
};
ChipState* gState = nullptr;

uint64_t NowMilliseconds() {
  return (Hardware::ReadTimeStampCounter() - gState->CounterStart) / gState->CountsPerMillisecond;
}

// A test may change the variable at any time, so it is read again now and then.
MonitorChip& ChipNow() {
  const uint64_t Now = NowMilliseconds();
  gState->Chip.Advance(Now);
  if (!gState->OverridesReadAt || Now - *gState->OverridesReadAt >= OverrideRereadMilliseconds) {
    gState->OverridesReadAt = Now;
    const auto Stored = OverrideVariable.Read();
    const auto Parsed = Stored ? ParseMonitorOverrides(*Stored) : std::nullopt;
    gState->Chip.SetOverrides(Parsed.value_or(std::vector<MONITOR_OVERRIDE>{}));
  }
  return gState->Chip;
}

EFI_STATUS EFIAPI ReadHwmRegister(uint8_t Bank, uint8_t Register, uint8_t* Value) {
  if (!Value) return EFI_INVALID_PARAMETER;
  return ChipNow().ReadRegister(Bank, Register, *Value) ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

EFI_STATUS EFIAPI WriteHwmRegister(uint8_t Bank, uint8_t Register, uint8_t Value) {
  return ChipNow().WriteRegister(Bank, Register, Value) ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

uint32_t EFIAPI ReadSensor(uint16_t Sensor) { return ChipNow().Reading(Sensor); }

HWM_ACCESS_PROTOCOL gAccess{
    .Revision = HWM_ACCESS_PROTOCOL::CurrentRevision,
    .ChipId = SimulatedChipId,
    .BankCount = MonitorChip::BankCount,
    .RegistersPerBank = MonitorChip::RegistersPerBank,
    .ReadHwmRegister = ReadHwmRegister,
    .WriteHwmRegister = WriteHwmRegister,
};

HARDWARE_MONITOR_PROTOCOL gMonitor{
    .ReadTemperature = ReadSensor, .ReadVoltage = ReadSensor, .ReadFanSpeed = ReadSensor};

// The voltages that the chip does not measure are the regulators' settings, which an idle board holds steady.
template <uint32_t Millivolts>
EFI_STATUS EFIAPI ReadFixedVoltage(uint32_t* Value) {
  if (!Value) return EFI_INVALID_PARAMETER;
  *Value = Millivolts;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ReadCoreVoltage(uint32_t* Value) {
  if (!Value) return EFI_INVALID_PARAMETER;
  *Value = ChipNow().Reading(MonitorSensor::CpuCoreVoltage);
  return EFI_SUCCESS;
}

struct VoltageEntry {
  const EFI_GUID& Guid;
  VOLTAGE_READING_PROTOCOL Protocol;
};
VoltageEntry gVoltages[] = {
    {VoltageReading::Memory, {ReadFixedVoltage<1200>}},
    {VoltageReading::CpuCore, {ReadCoreVoltage}},
    {VoltageReading::Soc, {ReadFixedVoltage<1050>}},
    {VoltageReading::Chipset, {ReadFixedVoltage<1100>}},
    {VoltageReading::Standby, {ReadFixedVoltage<2500>}},
    {VoltageReading::Pll, {ReadFixedVoltage<1800>}},
    {VoltageReading::PllSecondary, {ReadFixedVoltage<1805>}},
    {VoltageReading::MemoryTermination, {ReadFixedVoltage<600>}},
    {VoltageReading::MemoryPump, {ReadFixedVoltage<2500>}},
    {VoltageReading::MemoryPhy, {ReadFixedVoltage<950>}},
};

uint64_t CalibrateCounter() {
  const uint64_t Counts = CountsPerWindow(CalibrationMicroseconds);
  constexpr uint64_t MicrosecondsPerMillisecond = 1000;
  return std::max<uint64_t>(Counts * MicrosecondsPerMillisecond / CalibrationMicroseconds, 1);
}

}  // namespace

EFI_STATUS MonitorChipEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  gState = new ChipState;
  gState->CountsPerMillisecond = CalibrateCounter();
  gState->CounterStart = Hardware::ReadTimeStampCounter();
  EFI_HANDLE Handle = nullptr;
  EFI_STATUS Status = InstallProtocol(Handle, gAccess);
  if (!EFI_ERROR(Status)) Status = InstallProtocol(Handle, gMonitor);
  for (VoltageEntry& Voltage : gVoltages) {
    if (!EFI_ERROR(Status)) Status = InstallProtocol(Handle, Voltage.Protocol, Voltage.Guid);
  }
  return Status;
}

}  // namespace Board
