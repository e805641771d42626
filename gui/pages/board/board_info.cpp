#include "gui/pages/board/board_info.h"

#include "engine/state.h"
#include "gui/pages/board/sata_ports.h"
#include "gui/pages/board/sensor_texts.h"
#include "gui/pages/board/sub_items.h"
#include "gui/pages/model/cached_store.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/board/board_data.h"
#include "platform/protocols/board/board_register.h"
#include "platform/protocols/board/cpu_information.h"
#include "platform/protocols/board/dimm_information.h"
#include "platform/protocols/board/hardware_monitor.h"
#include "platform/protocols/board/voltage_reading.h"
#include "platform/protocols/firmware_identity.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"

namespace {

constexpr uint32_t TenthsPerDegree = 10;

// The limits beyond which a reading shows in the warning colour.
constexpr uint32_t CpuCoreWarningMillivolts = 1631;
constexpr uint32_t MemoryWarningMillivolts = 2001;
constexpr uint32_t CpuWarningDegrees = 84;    // Above it.
constexpr uint32_t BoardWarningDegrees = 59;  // Above it.
struct RailRange {
  uint32_t Low, High;
  bool Contains(uint32_t Millivolts) const { return Millivolts >= Low && Millivolts <= High; }
};
constexpr RailRange Rail3V3Range{2970, 3630}, Rail5VRange{4500, 5500}, Rail12VRange{10800, 13200};

constexpr const char16_t* DimmSlotNames[] = {u"DIMM_A1", u"DIMM_A2", u"DIMM_B1", u"DIMM_B2"};

MEMORY_PROFILE_PROTOCOL* gMemoryProfile = nullptr;

struct TuningBaseline {
  static constexpr uint8_t NotTaken = 0xFF;
  uint8_t Mode = NotTaken;
  uint8_t PowerSaving = NotTaken;       // Byte 13 of "TuningSettings".
  uint8_t PerformanceBoost = NotTaken;  // Byte 8.
  bool IsTaken() const { return PowerSaving != NotTaken && PerformanceBoost != NotTaken; }
};
TuningBaseline gTuningBaseline;

uint32_t ReadMonitor(uint32_t (EFIAPI* HARDWARE_MONITOR_PROTOCOL::*Operation)(uint16_t), uint16_t Code) {
  auto* Monitor = LocateProtocol<HARDWARE_MONITOR_PROTOCOL>();
  return Monitor ? (Monitor->*Operation)(Code) : 0;
}

uint32_t ReadBoardData(uint32_t BOARD_DATA_PROTOCOL::*Field) {
  auto* Data = LocateProtocol<BOARD_DATA_PROTOCOL>();
  return Data ? Data->*Field : 0;
}

uint32_t ReadMemoryVoltage() {
  auto* Reading = LocateProtocol<VOLTAGE_READING_PROTOCOL>(VoltageReading::Memory);
  uint32_t Millivolts = 0;
  return Reading && !EFI_ERROR(Reading->ReadMillivolts(&Millivolts)) ? Millivolts : 0;
}

uint32_t GetBoardValue(BoardValue Id) {
  using enum BoardValue;
  using M = HARDWARE_MONITOR_PROTOCOL;
  using D = BOARD_DATA_PROTOCOL;
  constexpr uint16_t NoFan = 0;
  switch (Id) {
    case CpuMegahertz: return ReadBoardData(&D::CpuMegahertz);
    case GraphicsTenthsOfMegahertz: return ReadBoardData(&D::GraphicsTenthsOfMegahertz);
    case CpuRatioThousandths: return ReadBoardData(&D::CpuRatioThousandths);
    case MemoryMegahertz: return ReadBoardData(&D::MemoryMegahertz);
    case MemoryMegabytes: return ReadBoardData(&D::MemoryMegabytes);
    case CpuCoreMillivolts: return ReadMonitor(&M::ReadVoltage, MonitorSensor::CpuCoreVoltage);
    case CpuDegrees: return ReadMonitor(&M::ReadTemperature, MonitorSensor::CpuTemperature) / TenthsPerDegree;
    case BoardDegrees: return ReadMonitor(&M::ReadTemperature, MonitorSensor::BoardTemperature) / TenthsPerDegree;
    case MemoryMillivolts: return ReadMemoryVoltage();
    case Rail12VMillivolts: return ReadMonitor(&M::ReadVoltage, MonitorSensor::Rail12V);
    case Rail5VMillivolts: return ReadMonitor(&M::ReadVoltage, MonitorSensor::Rail5V);
    case Rail3V3Millivolts: return ReadMonitor(&M::ReadVoltage, MonitorSensor::Rail3V3);
    case CpuFanRpm: return ReadMonitor(&M::ReadFanSpeed, MonitorSensor::CpuFan);
    case Chassis1FanRpm: return ReadMonitor(&M::ReadFanSpeed, MonitorSensor::Chassis1Fan);
    case Chassis2FanRpm: return ReadMonitor(&M::ReadFanSpeed, MonitorSensor::Chassis2Fan);
    case SpareFan1Rpm:
    case SpareFan2Rpm:
    case SpareFan3Rpm: return ReadMonitor(&M::ReadFanSpeed, NoFan);
  }
  return 0;
}

std::u16string BoardLineText() {
  const FirmwareIdentity Firmware = RunningFirmware();
  return Format(u"%a    BIOS Ver. %a%a", Firmware.Model, Firmware.MajorVersion, Firmware.MinorVersion);
}

std::u16string CpuNameText() {
  auto* Cpu = LocateProtocol<CPU_INFORMATION_PROTOCOL>();
  const void* Brand = nullptr;
  if (!Cpu || EFI_ERROR(Cpu->GetInformation(Cpu, CpuInformationKind::BrandString, &Brand)) || !Brand) return u" ";
  return FormatCpuName(static_cast<const char*>(Brand));
}

// Which fan each fan text shows, and the fan whose lower limit it takes.
struct FanSensor {
  SensorText Sensor;
  BoardValue Value;
  size_t LimitFan;
};
constexpr FanSensor FanSensors[] = {
    {SensorText::CpuFan, BoardValue::CpuFanRpm, 0},
    {SensorText::Chassis1Fan, BoardValue::Chassis1FanRpm, 1},
    {SensorText::Chassis2Fan, BoardValue::Chassis2FanRpm, 2},
    {SensorText::SpareFan, BoardValue::SpareFan3Rpm, 0},
};

std::optional<SENSOR_READING> FanText(const FanStore& Fans, SensorText Sensor) {
  for (const FanSensor& Fan : FanSensors) {
    if (Fan.Sensor != Sensor) continue;
    const uint32_t Rpm = GetBoardValue(Fan.Value);
    return SENSOR_READING{FormatFanSpeed(Rpm, Fans.Fans[Fan.LimitFan].LowerSpeedLimit), Rpm};
  }
  return std::nullopt;
}

std::optional<std::u16string> ReadingText(SensorText Sensor) {
  using enum SensorText;
  const auto Value = [](BoardValue Id) { return GetBoardValue(Id); };
  const auto Rail = [&](BoardValue Id, RailRange Range) {
    const uint32_t Millivolts = Value(Id);
    return MarkOutOfRange(FormatVolts(Millivolts), !Range.Contains(Millivolts));
  };
  switch (Sensor) {
    case BoardLine: return BoardLineText();
    case CpuName: return CpuNameText();
    case CpuClock: return FormatMegahertz(Value(BoardValue::CpuMegahertz));
    case GraphicsClock: return FormatTenthsOfMegahertz(Value(BoardValue::GraphicsTenthsOfMegahertz));
    case CpuRatio: return FormatRatio(Value(BoardValue::CpuRatioThousandths));
    case CpuCoreVoltage: {
      const uint32_t Millivolts = Value(BoardValue::CpuCoreMillivolts);
      return MarkOutOfRange(FormatVolts(Millivolts), Millivolts >= CpuCoreWarningMillivolts);
    }
    case CpuTemperature: {
      const uint32_t Degrees = Value(BoardValue::CpuDegrees);
      return MarkOutOfRange(Format(u"%d°C", Degrees), Degrees > CpuWarningDegrees);
    }
    case BoardTemperature: {
      const uint32_t Degrees = Value(BoardValue::BoardDegrees);
      return MarkOutOfRange(Format(u"%d°C", Degrees), Degrees > BoardWarningDegrees);
    }
    case MemorySummary:
      return FormatMemorySummary(Value(BoardValue::MemoryMegabytes), Value(BoardValue::MemoryMegahertz));
    case MemoryClock: return FormatMegahertz(Value(BoardValue::MemoryMegahertz));
    case MemoryVoltage: {
      const uint32_t Millivolts = Value(BoardValue::MemoryMillivolts);
      return MarkOutOfRange(FormatVolts(Millivolts), Millivolts >= MemoryWarningMillivolts);
    }
    case NoSensorVoltage: return FormatVolts(0);
    case MemorySize: return Format(u"%d MB", Value(BoardValue::MemoryMegabytes));
    case Rail3V3: return Rail(BoardValue::Rail3V3Millivolts, Rail3V3Range);
    case Rail5V: return Rail(BoardValue::Rail5VMillivolts, Rail5VRange);
    case Rail12V: return Rail(BoardValue::Rail12VMillivolts, Rail12VRange);
    default: return std::nullopt;
  }
}

std::optional<SENSOR_READING> GetSensorText(SensorText Sensor) {
  const FanStore* Fans = FindCachedStore<FanStore>();
  if (!FindCachedStore<SetupStore>() || !Fans) return std::nullopt;
  if (auto Fan = FanText(*Fans, Sensor)) return Fan;
  if (auto Text = ReadingText(Sensor)) return SENSOR_READING{std::move(*Text)};
  return std::nullopt;
}

std::u16string GetDimmText(uint8_t Slot) {
  if (Slot >= std::size(DimmSlotNames)) return {};
  std::u16string Text = Format(u"%s%s: %s", BoardTextColour::Label, DimmSlotNames[Slot], BoardTextColour::Value);
  auto* Dimms = LocateProtocol<DIMM_INFORMATION_PROTOCOL>();
  if (!Dimms) return Text;
  DIMM_RECORD Record{};
  if (EFI_ERROR(Dimms->GetDimm(Slot, &Record))) return Text + u"N/A";
  Record.PartNumber[DIMM_RECORD::PartNumberLength] = 0;
  return Text + FormatDimm(Record.PartNumber, Record.Megabytes, Record.Megahertz);
}

std::optional<TUNING_STATE> GetTuningMode() {
  constexpr uint8_t ModeCount = 4;
  const SetupStore* Setup = FindCachedStore<SetupStore>();
  if (!Setup) return std::nullopt;
  return TUNING_STATE{Setup->TuningMode, ModeCount};
}

void SetTuningMode(TuningPreset Mode) {
  SetupStore* Setup = FindCachedStore<SetupStore>();
  if (!Setup || Setup->TuningMode == Mode) return;
  Setup->TuningMode = Mode;
  ApplyTuningPresets();
  gResetRequired = true;
}

uint8_t NoStorageTool() { return 0; }
uint8_t RunNoStorageTool(uint8_t) { return 0; }

}  // namespace

BOARD_INFO_OPS gBoardInfo{
    .GetBoardValue = GetBoardValue,
    .FanCount = 3,
    .DimmCount = DIMM_INFORMATION_PROTOCOL::SlotCount,
    .GetDimmText = GetDimmText,
    .GetSensorText = GetSensorText,
    .EasyFanCount = 3,
    .GetTuningMode = GetTuningMode,
    .SetTuningMode = SetTuningMode,
    .SataPortCount = SataLineCount,
    .GetSataPortText = GetSataLineText,
    .StorageToolPresent = false,
    .GetStorageToolState = NoStorageTool,
    .RunStorageTool = RunNoStorageTool,
    .CountSubItems = CountRegisterSubItems,
    .GetSubItemText = GetRegisterSubItemText,
};

void InitBoardInfo() {
  gMemoryProfile = LocateProtocol<MEMORY_PROFILE_PROTOCOL>();
  PrepareFanProfiles();
  CollectSataPorts();
}

MEMORY_PROFILE_PROTOCOL* GetMemoryProfileProtocol() { return gMemoryProfile; }

void ApplyTuningPresets() {
  const SetupStore* Setup = FindCachedStore<SetupStore>();
  TuningStore* Tuning = FindCachedStore<TuningStore>();
  if (!Setup || !Tuning) return;
  struct Switches {
    uint8_t PowerSaving, PerformanceBoost;
  };
  std::optional<Switches> Preset;
  switch (Setup->TuningMode) {
    case TuningPreset::PowerSaving: Preset = Switches{1, 0}; break;
    case TuningPreset::Normal: Preset = Switches{0, 0}; break;
    case TuningPreset::Optimal: Preset = Switches{0, 1}; break;
    default: break;
  }
  if (!Preset) return;
  Tuning->PowerSaving = gTuningBaseline.PowerSaving = Preset->PowerSaving;
  Tuning->PerformanceBoost = gTuningBaseline.PerformanceBoost = Preset->PerformanceBoost;
}

void CheckTuningCustomized() {
  SetupStore* Setup = FindCachedStore<SetupStore>();
  const TuningStore* Tuning = FindCachedStore<TuningStore>();
  if (!Setup || !Tuning) return;
  if (!gTuningBaseline.IsTaken()) {
    gTuningBaseline.PowerSaving = Tuning->PowerSaving;
    gTuningBaseline.PerformanceBoost = Tuning->PerformanceBoost;
  }
  if (Tuning->PowerSaving != gTuningBaseline.PowerSaving ||
      Tuning->PerformanceBoost != gTuningBaseline.PerformanceBoost) {
    Setup->TuningMode = TuningPreset::Customized;
    gTuningBaseline.Mode = static_cast<uint8_t>(TuningPreset::Customized);
  }
}

void RememberTuningBaseline() {
  const SetupStore* Setup = FindCachedStore<SetupStore>();
  const TuningStore* Tuning = FindCachedStore<TuningStore>();
  if (!Setup || !Tuning) return;
  gTuningBaseline = {static_cast<uint8_t>(Setup->TuningMode), Tuning->PowerSaving, Tuning->PerformanceBoost};
}

std::optional<BOARD_TYPE_REGISTER> ReadBoardRegister() {
  auto* Registers = LocateProtocol<BOARD_REGISTER_PROTOCOL>();
  uint8_t Byte = 0;
  if (!Registers || EFI_ERROR(Registers->ReadRegister(Registers, BoardRegister::BoardType, &Byte))) return std::nullopt;
  return BOARD_TYPE_REGISTER{.Type = static_cast<uint8_t>(Byte & BoardRegister::BoardTypeMask),
                             .Strap = (Byte & BoardRegister::BoardStrapBit) != 0};
}

bool IsCpuFamily17Model8() {
  constexpr uint32_t ExtendedSignatureLeaf = 0x80000001, FamilyModelMask = 0xFF0FF0, Family17Model8 = 0x800F80;
  return (Hardware::Cpuid(ExtendedSignatureLeaf).Eax & FamilyModelMask) == Family17Model8;
}
