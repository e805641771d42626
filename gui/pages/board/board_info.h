// What setup shows of the board and the running hardware: the board line, processor, memory, temperatures, voltages,
// fans, memory slots and SATA ports, the easy page's tuning mode, and the readings beside the tuning questions.
// Everything is reached through gBoardInfo, so that a board port replaces the members that differ.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/protocols/board/memory_profile.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/formats/device_path.h"

// The values behind the texts. Each is 0 when its protocol is missing.
enum class BoardValue : uint8_t {
  CpuMegahertz = 0,
  GraphicsTenthsOfMegahertz = 1,
  CpuRatioThousandths = 2,
  CpuCoreMillivolts = 3,
  CpuDegrees = 4,
  BoardDegrees = 5,
  MemoryMegahertz = 7,
  MemoryMillivolts = 8,
  MemoryMegabytes = 10,
  Rail12VMillivolts = 11,
  Rail5VMillivolts = 12,
  Rail3V3Millivolts = 13,
  CpuFanRpm = 14,
  Chassis1FanRpm = 15,
  Chassis2FanRpm = 16,
  SpareFan1Rpm = 17,
  SpareFan2Rpm = 18,
  SpareFan3Rpm = 19,
};

// The display texts that GetSensorText makes.
enum class SensorText : uint8_t {
  BoardLine = 0,  // Board name and firmware version.
  CpuName = 1,    // Broken into two lines when long.
  CpuClock = 2,
  GraphicsClock = 3,
  CpuRatio = 4,
  CpuCoreVoltage = 5,
  CpuTemperature = 6,
  BoardTemperature = 7,
  MemorySummary = 8,  // Size, type and clock.
  MemoryClock = 9,
  MemoryVoltage = 10,
  NoSensorVoltage = 11,
  MemorySize = 12,
  Rail3V3 = 13,
  Rail5V = 14,
  Rail12V = 15,
  CpuFan = 16,
  Chassis1Fan = 17,
  Chassis2Fan = 18,
  SpareFan = 21,
};

// The colour escapes of these texts.
namespace BoardTextColour {
inline constexpr std::u16string_view Label = u"\x1B[;37;m";
inline constexpr std::u16string_view Value = u"\x1B[;45;m";
inline constexpr std::u16string_view Warning = u"\x1B[;42;m";  // A value out of its normal range.
}  // namespace BoardTextColour

struct SENSOR_READING {
  std::u16string Text;
  uint32_t Raw = 0;  // A fan's speed in rpm; 0 for the other texts.
};

struct TUNING_STATE {
  TuningPreset Mode;
  uint8_t Count;  // Of the modes to choose from.
};

struct BOARD_INFO_OPS {
  uint32_t (*GetBoardValue)(BoardValue Id);
  size_t FanCount;  // The fan control may change it.
  uint8_t DimmCount;
  // Label and value colours included. Without the slot protocol, the text ends after the value colour.
  std::u16string (*GetDimmText)(uint8_t Slot);
  // Nothing without the cached "Setup" and "Airo", or for a sensor that has no text.
  std::optional<SENSOR_READING> (*GetSensorText)(SensorText Sensor);
  size_t EasyFanCount;
  // Nothing without the cached "Setup".
  std::optional<TUNING_STATE> (*GetTuningMode)();
  void (*SetTuningMode)(TuningPreset Mode);
  uint8_t SataPortCount;  // Lines 0-5 are the SATA connectors, the last one the M.2 connector.
  // Empty before InitBoardInfo.
  std::u16string_view (*GetSataPortText)(uint8_t Port);
  bool StorageToolPresent;
  uint8_t (*GetStorageToolState)();
  uint8_t (*RunStorageTool)(uint8_t Action);
  // As in gui/pages/questions/live_values.h, which calls these.
  std::optional<uint8_t> (*CountSubItems)(EFI_STRING_ID Prompt);
  std::optional<std::u16string> (*GetSubItemText)(EFI_STRING_ID Prompt, uint8_t Index);
};
extern BOARD_INFO_OPS gBoardInfo;

// Before the easy page is built: finds the protocols, prepares the fan profiles and reads the SATA ports.
void InitBoardInfo();
// Null when the board has none.
MEMORY_PROFILE_PROTOCOL* GetMemoryProfileProtocol();

// The tuning mode follows the two overclocking switches of "TuningSettings": a mode sets them, and changing them by
// hand makes the mode Customized.
void ApplyTuningPresets();
void CheckTuningCustomized();
void RememberTuningBaseline();

struct BOARD_TYPE_REGISTER {
  uint8_t Type;  // BoardType of platform/protocols/board/board_register.h.
  bool Strap;
};
std::optional<BOARD_TYPE_REGISTER> ReadBoardRegister();
bool IsCpuFamily17Model8();
// A SATA or NVMe controller on a card rather than the chipset's own.
bool IsAddOnStorageController(const EFI_DEVICE_PATH_PROTOCOL* Path);

// Defined by the fan control.
void PrepareFanProfiles();
