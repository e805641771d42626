#include "gui/pages/board/sub_items.h"

#include <algorithm>
#include <array>
#include <span>

#include "gui/pages/board/board_info.h"
#include "gui/pages/board/pci_config.h"
#include "gui/pages/questions/live_values.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/board/board_register.h"
#include "platform/protocols/board/voltage_reading.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"

namespace {

using namespace SetupPrompt;

enum Channel : uint8_t { ChannelA = 0, ChannelB = 1 };
constexpr uint8_t ChannelCount = 2;
constexpr uint8_t CommandRateIndex = 2;  // 2 and 3: a count that this board never shows.
constexpr uint8_t SpareIndex = 4;

// A field of a register. Special rows take the register unshifted on channel A and their own way on channel B.
struct RegisterField {
  EFI_STRING_ID Prompt;
  uint32_t Register;
  uint32_t Mask;
  uint32_t Shift;
  static constexpr uint32_t Special = UINT32_MAX;

  uint32_t Extract(uint32_t Value) const { return (Value >> Shift) & Mask; }
};

// Offsets in the memory-mapped configuration space of the memory controller's function 2 (bus 0, device 0x18).
constexpr RegisterField MemoryControllerFields[] = {
    {CasLatency, 0xC2200, 31, 0},
    {RasToCasDelay, 0xC2200, 31, 8},
    {RasActiveTime, 0xC2200, 63, 24},
    {CommandRate, 0xC2094, 1, 20},
    {RefreshCycleTime, 0xC22A0, 2047, RegisterField::Special},
    {FourActivateWindow, 0xC2228, 255, RegisterField::Special},
    {RowCycleTime, 0xC2204, 255, 8},
    {RefreshRecoveryTime, 0xC22A4, 2047, 0},
};

// Indexes of the memory controller's additional-data window.
constexpr RegisterField ClockFields[] = {
    {ClockDriveStrength, 0x3041, 63, 0},
    {ProcessorTermination, 0x10041, 127, 0},
    {DataTermination, 0x1B04D, 15, 0},
};

// Offsets from a channel's base in the system-management register space.
constexpr RegisterField ChannelFields[] = {
    {CasLatency, 0x204, 63, 0},      {RasToCasDelay, 0x208, 63, 16},        {RasActiveTime, 0x204, 127, 8},
    {CommandRate, 0x200, 1, 10},     {RefreshCycleTime, 0x260, 2047, 16},   {FourActivateWindow, 0x210, 255, 0},
    {RowCycleTime, 0x21C, 4095, 20}, {RefreshRecoveryTime, 0x260, 2047, 0},
};

struct VoltageRow {
  EFI_STRING_ID Prompt;
  const EFI_GUID& Reading;
};
constexpr VoltageRow VoltageRows[] = {
    {CoreVoltage, VoltageReading::CpuCore},          {SocVoltage, VoltageReading::Soc},
    {MemoryVoltage, VoltageReading::Memory},         {ChipsetVoltage, VoltageReading::Chipset},
    {StandbyVoltage, VoltageReading::Standby},       {PllVoltage, VoltageReading::Pll},
    {PllVoltage, VoltageReading::PllSecondary},      {MemoryTerminationVoltage, VoltageReading::MemoryTermination},
    {MemoryPumpVoltage, VoltageReading::MemoryPump}, {PhyVoltage, VoltageReading::MemoryPhy},
};

// The memory controller's registers.
constexpr PciLocation ControllerSelect{0, 0x18, 1}, ControllerData{0, 0x18, 2};
constexpr uint32_t InstanceSelectOffset = 0x10C;
constexpr uint32_t ClockIndexOffset = 0x98, ClockDataOffset = 0x9C, ClockReady = 1u << 31;
constexpr uint32_t ClockPolls = 1000, ClockPollMicroseconds = 1;
constexpr uint32_t DramConfigOffset = 0x100;  // Of function 2; its low bits are clear for an empty channel.

// The system-management space through the host bridge's index and data pair.
constexpr PciLocation HostBridge{0, 0, 0};
constexpr uint32_t ManagementIndexOffset = 0xB8, ManagementDataOffset = 0xBC;
constexpr uint32_t FirstChannelBase = 0x50000, SecondChannelBase = 0x150000;
constexpr uint32_t ChannelConfigOffset = 0x200;
constexpr uint32_t ChannelPresentMask = 0x7F;

std::array<bool, ChannelCount> gChannelPresent{};

const RegisterField* FindField(std::span<const RegisterField> Table, EFI_STRING_ID Prompt) {
  const auto Found = std::ranges::find(Table, Prompt, &RegisterField::Prompt);
  return Found == Table.end() ? nullptr : &*Found;
}

const VoltageRow* FindVoltageRow(EFI_STRING_ID Prompt) {
  const auto Found = std::ranges::find(VoltageRows, Prompt, &VoltageRow::Prompt);
  return Found == std::end(VoltageRows) ? nullptr : &*Found;
}

uint8_t BoardTypeNow() {
  const auto Register = ReadBoardRegister();
  return Register ? Register->Type : static_cast<uint8_t>(BoardType::Unknown);
}

// The field of the memory-mapped offset; the memory controller answers for the channel last selected.
uint32_t ReadWindow(uint32_t Offset) { return Hardware::ReadMmio32(PciConfig::WindowBase + Offset); }

void SelectChannel(Channel Which) { WriteConfig32(ControllerSelect, InstanceSelectOffset, Which); }

uint32_t ReadManagement(uint32_t Address) {
  WriteConfig32(HostBridge, ManagementIndexOffset, Address);
  return ReadConfig32(HostBridge, ManagementDataOffset);
}

// Type 2 boards wire channel A to the second base; type 3 boards the other way round.
uint32_t ChannelBase(uint8_t Type, Channel Which) {
  const bool First = (Type == static_cast<uint8_t>(BoardType::ManagementChannelsAB)) == (Which == ChannelA);
  return First ? FirstChannelBase : SecondChannelBase;
}

void ReadChannelFlags(uint8_t Type) {
  if (Type == static_cast<uint8_t>(BoardType::DirectMemoryController)) {
    for (const Channel Which : {ChannelA, ChannelB}) {
      SelectChannel(Which);
      gChannelPresent[Which] = (ReadConfig32(ControllerData, DramConfigOffset) & ChannelPresentMask) != 0;
    }
    return;
  }
  for (const Channel Which : {ChannelA, ChannelB}) {
    gChannelPresent[Which] = (ReadManagement(ChannelBase(Type, Which) + ChannelConfigOffset) & ChannelPresentMask) != 0;
  }
}

uint32_t ReadMemoryControllerField(const RegisterField& Row, Channel Which) {
  SelectChannel(Which);
  const uint32_t Value = ReadWindow(Row.Register);
  uint32_t Field = 0;
  if (Row.Shift != RegisterField::Special) {
    Field = Row.Extract(Value);
  } else if (Which == ChannelA) {
    Field = Value & Row.Mask;
  } else {
    Field = Row.Prompt == RefreshCycleTime ? Value >> 16 : (Value / 256) & Row.Mask;
  }
  return Row.Prompt == CommandRate ? Field + 1 : Field;
}

// The window answers once its ready bit is set; a controller that never sets it reads as 0 rather than hanging.
uint32_t ReadClockField(const RegisterField& Row, Channel Which) {
  SelectChannel(Which);
  WriteConfig32(ControllerData, ClockIndexOffset, Row.Register);
  for (uint32_t Poll = 0; Poll < ClockPolls; ++Poll) {
    if (ReadConfig32(ControllerData, ClockIndexOffset) & ClockReady) {
      return Row.Extract(ReadConfig32(ControllerData, ClockDataOffset));
    }
    Hardware::Stall(ClockPollMicroseconds);
  }
  return 0;
}

struct ClockText {
  uint32_t Field;
  const char16_t* Text;
};
constexpr ClockText DriveStrengthTexts[] = {{0, u"    0"},  {1, u"  120"},  {3, u"   60"}, {7, u"   40"},
                                            {15, u"   30"}, {31, u"   24"}, {63, u"   20"}};
constexpr ClockText TerminationTexts[] = {
    {0, u"    0"},   {1, u"  480"},   {4, u"  240"},   {5, u"  160"},   {12, u"  120"},
    {13, u"   96"},  {15, u"   80"},  {21, u"   68"},  {48, u"   60"},  {49, u" 53.3"},
    {52, u"   48"},  {53, u" 43.6"},  {112, u"   40"}, {113, u" 36.9"}, {116, u" 34.3"},
    {117, u"   32"}, {124, u"   30"}, {125, u" 28.2"}, {127, u" 26.7"},
};

std::u16string GetClockText(const RegisterField& Row, Channel Which) {
  const uint32_t Field = gChannelPresent[Which] ? ReadClockField(Row, Which) : 0;
  const std::span<const ClockText> Texts =
      Row.Prompt == ClockDriveStrength ? std::span<const ClockText>(DriveStrengthTexts) : TerminationTexts;
  const auto Found = std::ranges::find(Texts, Field, &ClockText::Field);
  return Found == Texts.end() ? u"    0" : Found->Text;
}

std::optional<std::u16string> ChannelText(EFI_STRING_ID Prompt, Channel Which) {
  const uint8_t Type = BoardTypeNow();
  if (Type == static_cast<uint8_t>(BoardType::DirectMemoryController)) {
    if (const RegisterField* Clock = FindField(ClockFields, Prompt)) return GetClockText(*Clock, Which);
    const RegisterField* Row = FindField(MemoryControllerFields, Prompt);
    if (!Row) return std::nullopt;
    return gChannelPresent[Which] ? Format(u"%5d", ReadMemoryControllerField(*Row, Which)) : u"";
  }
  const bool HasManagementChannels = Type == static_cast<uint8_t>(BoardType::ManagementChannelsBA) ||
                                     Type == static_cast<uint8_t>(BoardType::ManagementChannelsAB);
  if (!HasManagementChannels) return std::nullopt;
  const RegisterField* Row = FindField(ChannelFields, Prompt);
  if (!Row) return std::nullopt;
  if (!gChannelPresent[Which]) return u"";
  return Format(u"%5d", Row->Extract(ReadManagement(ChannelBase(Type, Which) + Row->Register)));
}

std::u16string VoltageText(const VoltageRow& Row) {
  auto* Reading = LocateProtocol<VOLTAGE_READING_PROTOCOL>(Row.Reading);
  uint32_t Millivolts = 0;
  if (!Reading || EFI_ERROR(Reading->ReadMillivolts(&Millivolts))) Millivolts = 0;
  return FormatSubItemVolts(Millivolts);
}

}  // namespace

std::u16string FormatSubItemVolts(uint32_t Millivolts) {
  if (Millivolts == 0) return u"0";
  return Format(u"%d.%03dV", Millivolts / 1000, Millivolts % 1000);
}

std::optional<uint8_t> CountRegisterSubItems(EFI_STRING_ID Prompt) {
  constexpr uint8_t LastChannel = ChannelB;
  switch (static_cast<BoardType>(BoardTypeNow())) {
    case BoardType::DirectMemoryController:
      ReadChannelFlags(static_cast<uint8_t>(BoardType::DirectMemoryController));
      if (FindField(MemoryControllerFields, Prompt) || FindField(ClockFields, Prompt)) return LastChannel;
      break;
    case BoardType::ManagementChannelsBA:
    case BoardType::ManagementChannelsAB:
      ReadChannelFlags(BoardTypeNow());
      if (FindField(ChannelFields, Prompt)) return LastChannel;
      break;
    default: break;
  }
  if (FindVoltageRow(Prompt)) return VoltageSubItem;
  return std::nullopt;
}

std::optional<std::u16string> GetRegisterSubItemText(EFI_STRING_ID Prompt, uint8_t Index) {
  switch (Index) {
    case ChannelA:
    case ChannelB: return ChannelText(Prompt, static_cast<Channel>(Index));
    case CommandRateIndex:
    case CommandRateIndex + 1: return u"";
    case SpareIndex: return Format(u"%3d", 0);
    case VoltageSubItem: {
      const VoltageRow* Row = FindVoltageRow(Prompt);
      return Row ? std::optional(VoltageText(*Row)) : std::nullopt;
    }
    default: return std::nullopt;
  }
}

std::optional<uint8_t> CountSubItems(EFI_STRING_ID Prompt) { return gBoardInfo.CountSubItems(Prompt); }
std::optional<std::u16string> GetSubItemText(EFI_STRING_ID Prompt, uint8_t Index) {
  return gBoardInfo.GetSubItemText(Prompt, Index);
}
