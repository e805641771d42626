/*
 * Checks the hardware facts that the setup pages show, such as voltages, fan speeds, memory
 * timings and drive names, down to the exact text with its colour codes. The tests feed values in
 * at the bottom, through a non-volatile variable, the cached setup stores or emulated chipset
 * registers, and read the finished text at the top. Fixed sensor readings need simulated time to
 * pass before they show, while protocols and the fan variable are removed before setup opens. The
 * chipset's read hook is shared state, so one emulated memory controller must be gone before the
 * next is made.
 */
#include "gui/pages/board/board_info.h"

#include "gui/pages/board/ata_identity.h"
#include "gui/pages/board/sensor_texts.h"
#include "gui/pages/board/sub_items.h"
#include "gui/pages/model/cached_store.h"
#include "gui/pages/questions/live_values.h"
#include "platform/protocols/board/board_data.h"
#include "platform/protocols/board/board_register.h"
#include "platform/protocols/board/cpu_information.h"
#include "platform/protocols/board/dimm_information.h"
#include "platform/protocols/board/hardware_monitor.h"
#include "platform/protocols/board/hwm_access.h"
#include "platform/protocols/board/monitor_override.h"
#include "platform/protocols/board/voltage_reading.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/variable.h"
#include "tests/host/devices/chipset.h"
#include "tests/support/setup.h"

namespace {

using namespace Host;
using testing::StartsWith;

constexpr NvramVariable Overrides{MonitorOverrideName, MonitorOverrideGuid};

// A string has no operator+ for a view before C++26, hence data(), which reads up to the
// terminator: pass literals, not parts of a longer string.
std::u16string Label(std::u16string_view Text) { return std::u16string(BoardTextColour::Label) + Text.data(); }
std::u16string Warning(std::u16string_view Text) { return std::u16string(BoardTextColour::Warning) + Text.data(); }

// Writes the whole variable each time, so a sensor fixed by an earlier call must be named again to
// stay in it. The assertion ends only this helper, not the calling test.
void FixReadings(std::initializer_list<MONITOR_OVERRIDE> Readings) {
  ByteWriter Out;
  for (const MONITOR_OVERRIDE& Reading : Readings) Out.Write(Reading.Sensor), Out.Write(Reading.Value);
  ASSERT_EQ(Overrides.Write(Out.Take()), EFI_SUCCESS);
  Cpu().RunFor(1s);  // The chip reads them again now and then.
}

std::u16string SensorTextOf(SensorText Sensor) {
  const auto Reading = gBoardInfo.GetSensorText(Sensor);
  return Reading ? Reading->Text : u"(none)";
}

// Takes every protocol of the board information away, as on a board without those drivers.
void RemoveInformationProtocols() {
  const EFI_GUID Guids[] = {
      HARDWARE_MONITOR_PROTOCOL::Guid,
      HWM_ACCESS_PROTOCOL::Guid,
      BOARD_DATA_PROTOCOL::Guid,
      CPU_INFORMATION_PROTOCOL::Guid,
      DIMM_INFORMATION_PROTOCOL::Guid,
      MEMORY_PROFILE_PROTOCOL::Guid,
      BOARD_REGISTER_PROTOCOL::Guid,
      VoltageReading::Memory,
      VoltageReading::CpuCore,
      VoltageReading::Soc,
      VoltageReading::Chipset,
      VoltageReading::Standby,
      VoltageReading::Pll,
      VoltageReading::PllSecondary,
      VoltageReading::MemoryTermination,
      VoltageReading::MemoryPump,
      VoltageReading::MemoryPhy,
  };
  for (const EFI_GUID& Guid : Guids) {
    for (const EFI_HANDLE Handle : LocateHandles(Guid)) {
      void* Interface = nullptr;
      // Uninstalling needs the very interface pointer that was installed, so it is looked up on
      // the handle first.
      ASSERT_EQ(gBS->HandleProtocol(Handle, &Guid, &Interface), EFI_SUCCESS);
      ASSERT_EQ(gBS->UninstallProtocolInterface(Handle, &Guid, Interface), EFI_SUCCESS);
    }
  }
}

class BoardInfo : public SetupTest {};

TEST_F(BoardInfo, ReadingsAreWrittenWithTheirUnitsAndLimits) {
  const struct {
    uint32_t Thousandths;
    const char16_t* Text;
  } Ratios[] = {{37500, u"37.5x"}, {37000, u"37x"}, {37250, u"37.25x"}, {37050, u"37.05x"}, {37005, u"37.005x"}};
  // Trailing zeros are dropped but inner ones stay: 37500 thousandths give 37.5x, 37005 give
  // 37.005x.
  for (const auto& [Thousandths, Text] : Ratios) EXPECT_EQ(FormatRatio(Thousandths), Text) << Thousandths;
  for (const auto& [Millivolts, Text] :
       {std::pair{1005u, u"1.005V"}, {1050u, u"1.050V"}, {1350u, u"1.350V"}, {0u, u"0"}}) {
    EXPECT_EQ(FormatSubItemVolts(Millivolts), Text);
  }
  // A clock that the board did not give is shown as the 0 it reads.
  EXPECT_EQ(FormatMegahertz(3200), u"3200 MHz");
  EXPECT_EQ(FormatMegahertz(0), u"0 MHz");
  EXPECT_EQ(FormatTenthsOfMegahertz(11005), u"1100.5 MHz");
  EXPECT_EQ(FormatTenthsOfMegahertz(0), u"0.0 MHz");
  EXPECT_EQ(FormatMemorySummary(16384, 3200), u"16384 MB (DDR4 3200MHz)");
  EXPECT_EQ(FormatMemorySummary(16384, 0), u"16384 MB (DDR4 0MHz)");
  EXPECT_EQ(FormatDimm(u"F4-3200C16-8GVKB", 8192, 3200), u"F4-3200C16-8GVKB 8192MB 3200MHz");
  EXPECT_EQ(FormatDimm(u"", 2048, 0), u" 2048MB 0MHz");
  // A fan at 0 shows as not available, not as too slow. The limit is a step, not a speed: 5 stands
  // for 600 rpm and, in a later test, 9 for 1000. A fan exactly at the limit still warns.
  EXPECT_EQ(FormatFanSpeed(0, 5), Label(u"N/A"));
  EXPECT_EQ(FormatFanSpeed(600, 5), Warning(u"600 RPM"));
  EXPECT_EQ(FormatFanSpeed(601, 5), u"601 RPM");
  EXPECT_EQ(FormatFanSpeed(50, 0), u"50 RPM") << "a limit of 0 never warns";
  EXPECT_EQ(FormatCpuName("QEMU Virtual CPU version 2.5+"), u"QEMU Virtual CPU version 2.5+");
  EXPECT_EQ(FormatCpuName("AMD Ryzen 7 2700X Eight-Core Processor with Radeon"),
            u"AMD Ryzen 7 2700X Eight-Core\nProcessor with Radeon");
}

TEST_F(BoardInfo, TheChipsReadingsAndWarnings) {
  EnterGraphicalSetup();
  using namespace MonitorSensor;
  const struct {
    // Each list's array lives as long as Cases, because the struct is an aggregate initialised in
    // place; a constructor taking the list would leave it dangling.
    std::initializer_list<MONITOR_OVERRIDE> Readings;
    SensorText Sensor;
    const char16_t* Text;
  } Cases[] = {
      {{{CpuCoreVoltage, 1630}}, SensorText::CpuCoreVoltage, u"1.630 V"},
      {{{CpuCoreVoltage, 1631}}, SensorText::CpuCoreVoltage, u"\x1B[;42;m1.631 V"},
      {{{Rail3V3, 2969}}, SensorText::Rail3V3, u"\x1B[;42;m2.969 V"},
      {{{Rail3V3, 2970}}, SensorText::Rail3V3, u"2.970 V"},
      {{{Rail3V3, 3631}}, SensorText::Rail3V3, u"\x1B[;42;m3.631 V"},
      {{{Rail12V, 12096}}, SensorText::Rail12V, u"12.096 V"},
      {{{CpuTemperature, 850}}, SensorText::CpuTemperature, u"\x1B[;42;m85°C"},
      {{{CpuTemperature, 849}}, SensorText::CpuTemperature, u"84°C"},
      {{{BoardTemperature, 600}}, SensorText::BoardTemperature, u"\x1B[;42;m60°C"},
      {{{CpuFan, 0}}, SensorText::CpuFan, u"\x1B[;37;mN/A"},
  };
  // Several values sit right at a limit: 1630 mV is plain and 1631 warns, and the 3.3 V rail is
  // plain at 2970 but warns at 2969 and 3631. Temperatures come in tenths and are cut, not
  // rounded, so 849 gives 84°C.
  for (const auto& [Readings, Sensor, Text] : Cases) {
    FixReadings(Readings);
    EXPECT_EQ(SensorTextOf(Sensor), Text) << static_cast<int>(Sensor);
  }
  // The last case left the CPU fan fixed at 0, so this check depends on the order of the table.
  // Raw carries the number that the text hides behind N/A.
  EXPECT_EQ(gBoardInfo.GetSensorText(SensorText::CpuFan)->Raw, 0u);

  // Without fixed readings the chip's own move, and the fans turn.
  ASSERT_EQ(Overrides.Delete(), EFI_SUCCESS);
  Cpu().RunFor(1s);
  const uint32_t First = gBoardInfo.GetBoardValue(BoardValue::CpuFanRpm);
  EXPECT_GT(First, 500u);
  EXPECT_THAT(ToUtf8(SensorTextOf(SensorText::CpuTemperature)), testing::EndsWith("°C"));
  EXPECT_EQ(SensorTextOf(SensorText::BoardLine), u"NEVA K320M-CORE ARENA    BIOS Ver. 0409");
}

TEST_F(BoardInfo, TheLowerFanLimitComesFromTheFanSettings) {
  EnterGraphicalSetup();
  FanStore* Fans = FindCachedStore<FanStore>();
  ASSERT_TRUE(Fans);
  // The cached store is edited in place, and the limit takes effect at the next read without
  // saving. Entry 1 belongs to the first chassis fan, entry 2 to the second.
  Fans->Fans[1].LowerSpeedLimit = 9;  // 1000 rpm
  FixReadings({{MonitorSensor::Chassis1Fan, 1000}, {MonitorSensor::Chassis2Fan, 1000}});
  EXPECT_EQ(SensorTextOf(SensorText::Chassis1Fan), Warning(u"1000 RPM"));
  Fans->Fans[2].LowerSpeedLimit = 0;
  EXPECT_EQ(SensorTextOf(SensorText::Chassis2Fan), u"1000 RPM");
}

TEST_F(BoardInfo, TuningModesSetTheSwitchesAndHandEditsMakeThemCustomized) {
  EnterGraphicalSetup();
  SetupStore* Setup = FindCachedStore<SetupStore>();
  TuningStore* Tuning = FindCachedStore<TuningStore>();
  ASSERT_TRUE(Setup && Tuning);
  RememberTuningBaseline();
  gBoardInfo.SetTuningMode(TuningPreset::Optimal);
  EXPECT_EQ((std::pair{Tuning->PerformanceBoost, Tuning->PowerSaving}), (std::pair<uint8_t, uint8_t>{1, 0}));
  gBoardInfo.SetTuningMode(TuningPreset::PowerSaving);
  EXPECT_EQ((std::pair{Tuning->PerformanceBoost, Tuning->PowerSaving}), (std::pair<uint8_t, uint8_t>{0, 1}));
  // The switches are still as the preset set them, so the check must leave the mode alone.
  CheckTuningCustomized();
  EXPECT_EQ(Setup->TuningMode, TuningPreset::PowerSaving);
  Tuning->PerformanceBoost = 1;
  CheckTuningCustomized();
  EXPECT_EQ(Setup->TuningMode, TuningPreset::Customized);
  EXPECT_EQ(gBoardInfo.GetTuningMode()->Mode, TuningPreset::Customized);
}

TEST_F(BoardInfo, TheMachinesOwnFacts) {
  EnterGraphicalSetup();
  // The host's machine reports no memory size, so its slots stay empty.
  EXPECT_EQ(gBoardInfo.GetDimmText(0), Label(u"DIMM_A1: ") + u"\x1B[;45;mN/A");
  EXPECT_EQ(gBoardInfo.GetDimmText(3), Label(u"DIMM_B2: ") + u"\x1B[;45;mN/A");
  // Slots run from 0 to 3; an index past them gives an empty text, not N/A.
  EXPECT_EQ(gBoardInfo.GetDimmText(4), u"");
  for (uint8_t Line = 0; Line < gBoardInfo.SataPortCount; ++Line) {
    EXPECT_THAT(ToUtf8(gBoardInfo.GetSataPortText(Line)), testing::EndsWith("N/A"));
  }
  EXPECT_EQ(gBoardInfo.GetSataPortText(6), Label(u"M.2: ") + u"\x1B[;45;mN/A");
  EXPECT_EQ(CountSubItems(SetupPrompt::CoreVoltage), VoltageSubItem);
  EXPECT_EQ(CountSubItems(SetupPrompt::CasLatency), std::nullopt) << "the board type reads no memory controller";
  EXPECT_EQ(GetSubItemText(SetupPrompt::MemoryVoltage, VoltageSubItem), u"1.200V");
  ASSERT_TRUE(GetMemoryProfileProtocol());
  // Profiles count from 0 but are named from 1, so profile 0 describes itself as Profile 1.
  EXPECT_EQ(GetMemoryProfileProtocol()->SetProfile(0), EFI_SUCCESS);
  EXPECT_THAT(ToUtf8(GetMemoryProfileProtocol()->Description), StartsWith("Profile 1: DDR4-3200"));
}

TEST_F(BoardInfo, WithEveryInformationProtocolAbsentThePagesShowNotAvailableAndStayUsable) {
  // The order matters: setup must find the protocols gone when it opens, as on a board that never
  // had them.
  RemoveInformationProtocols();
  EnterGraphicalSetup();
  EXPECT_EQ(SensorTextOf(SensorText::CpuFan), Label(u"N/A"));
  EXPECT_EQ(SensorTextOf(SensorText::SpareFan), Label(u"N/A"));
  EXPECT_EQ(SensorTextOf(SensorText::CpuName), u" ");
  EXPECT_EQ(SensorTextOf(SensorText::CpuCoreVoltage), u"0.000 V");
  EXPECT_EQ(SensorTextOf(SensorText::Rail12V), Warning(u"0.000 V")) << "a rail at 0 is out of its range";
  EXPECT_EQ(SensorTextOf(SensorText::MemorySummary), u"0 MB (DDR4 0MHz)");
  EXPECT_EQ(SensorTextOf(SensorText::CpuClock), u"0 MHz");
  EXPECT_EQ(SensorTextOf(SensorText::GraphicsClock), u"0.0 MHz");
  EXPECT_EQ(SensorTextOf(SensorText::MemoryClock), u"0 MHz");
  EXPECT_EQ(gBoardInfo.GetDimmText(0), Label(u"DIMM_A1: ") + BoardTextColour::Value.data());
  EXPECT_EQ(gBoardInfo.GetSataPortText(0), Label(u"SATA_1: ") + u"\x1B[;45;mN/A");
  EXPECT_EQ(GetMemoryProfileProtocol(), nullptr);
  EXPECT_FALSE(ReadBoardRegister());
  EXPECT_EQ(GetSubItemText(SetupPrompt::CoreVoltage, VoltageSubItem), u"0");

  OpenTab("Tuning");
  FocusRow("CPU Core Voltage");
  EXPECT_THAT(ShownTexts(), testing::Contains("0"));
  ChooseOption("CPU Core Voltage", "1.200 V");
  EXPECT_EQ(RowValue("CPU Core Voltage"), "1.200 V");
}

TEST_F(BoardInfo, WithoutTheFanSettingsThereAreNoSensorTexts) {
  // Sensor texts depend on the fan store as a whole, even the one for the CPU clock, while the
  // tuning mode does not. The extra parentheses keep the comma inside the braces from splitting
  // the macro's arguments.
  ASSERT_EQ((NvramVariable{FanStore::Name, FanStore::Guid}.Delete()), EFI_SUCCESS);
  EnterGraphicalSetup();
  EXPECT_FALSE(gBoardInfo.GetSensorText(SensorText::CpuClock));
  EXPECT_FALSE(gBoardInfo.GetSensorText(SensorText::CpuFan));
  EXPECT_TRUE(gBoardInfo.GetTuningMode());
}

// The memory controller behind the configuration window: registers by channel, the clock window that answers once
// ready, and the system-management space behind its index and data pair.
class MemoryController {
 public:
  static constexpr uint64_t Select = 0xF80C110C, DramConfig = 0xF80C2100, ClockIndex = 0xF80C2098,
                            ClockData = 0xF80C209C, ManagementIndex = 0xF80000B8, ManagementData = 0xF80000BC;

  // Sets the board type, then puts the hook on the shared chipset. The hook holds this object's
  // address, so the object must stay in place until its destructor removes the hook. EXPECT is
  // used because a fatal assertion cannot return from a constructor.
  explicit MemoryController(uint8_t BoardType) {
    auto* Registers = LocateProtocol<BOARD_REGISTER_PROTOCOL>();
    EXPECT_EQ(Registers->WriteRegister(Registers, BoardRegister::BoardType, BoardType), EFI_SUCCESS);
    Chipset().Mmio.OnRead = [this](uint64_t Address) -> std::optional<uint64_t> {
      auto& Values = Chipset().Mmio.Values;
      // The value in the select register is the index into the per-channel arrays, so it must be 0
      // or 1.
      const uint64_t Channel = Values[Select];
      if (Address == ManagementData) return Management[static_cast<uint32_t>(Values[ManagementIndex])];
      // The ready flag is bit 31 of the answer only and is not stored, so the lookup below still
      // uses the plain index.
      if (Address == ClockIndex) return Values[ClockIndex] | (ClockReady ? 1u << 31 : 0);
      if (Address == ClockData) return Clock[Channel][static_cast<uint32_t>(Values[ClockIndex])];
      // Using find() rather than [] keeps an unset register apart from one that holds 0: it falls
      // through to no value.
      if (const auto Found = PerChannel[Channel].find(Address); Found != PerChannel[Channel].end())
        return Found->second;
      return std::nullopt;
    };
  }
  ~MemoryController() { Chipset().Mmio.OnRead = nullptr; }

  std::array<std::map<uint64_t, uint32_t>, 2> PerChannel;
  std::array<std::map<uint32_t, uint32_t>, 2> Clock;
  std::map<uint32_t, uint32_t> Management;
  bool ClockReady = true;
};

TEST_F(BoardInfo, MemoryTimingsFromTheMemoryController) {
  EnterGraphicalSetup();
  MemoryController Controller(static_cast<uint8_t>(BoardType::DirectMemoryController));
  auto& [A, B] = Controller.PerChannel;
  A[MemoryController::DramConfig] = 1, B[MemoryController::DramConfig] = 1;
  // The low byte is the CAS latency, the next one RAS to CAS and the top one RAS: 0x2A001016 gives
  // 0x16 = 22, 0x10 = 16 and 0x2A = 42.
  A[0xF80C2200] = 0x2A00'1016, B[0xF80C2200] = 0x2000'1216;  // CAS 22 / 22, RAS to CAS 16 / 18, RAS 42 / 32
  // Both channels hold the same value, so the two texts differ by half: 0x0456 = 1110 at index 0
  // and 0x0123 = 291 at index 1.
  A[0xF80C22A0] = 0x0123'0456, B[0xF80C22A0] = 0x0123'0456;
  // Bit 20 makes A's command rate 2; B's register stays unset and gives 1.
  A[0xF80C2094] = 1 << 20;
  Controller.Clock[0][0x3041] = 7, Controller.Clock[1][0x3041] = 99;
  using namespace SetupPrompt;
  // The result is the last index, not a number of items: 1 stands for indices 0 and 1. No value at
  // all means that the question has no such texts.
  EXPECT_EQ(CountSubItems(CasLatency), 1);
  EXPECT_EQ(CountSubItems(ClockDriveStrength), 1);
  EXPECT_EQ(CountSubItems(CoreVoltage), VoltageSubItem);
  EXPECT_EQ(CountSubItems(SetupPrompt::OverclockTuner), std::nullopt);
  const struct {
    EFI_STRING_ID Prompt;
    uint8_t Index;
    const char16_t* Text;
  } Cases[] = {
      {CasLatency, 0, u"   22"},
      {CasLatency, 1, u"   22"},
      {RasToCasDelay, 1, u"   18"},
      {RasActiveTime, 0, u"   42"},
      {RefreshCycleTime, 0, u" 1110"},
      {RefreshCycleTime, 1, u"  291"},
      {CommandRate, 0, u"    2"},
      {CommandRate, 1, u"    1"},
      {ClockDriveStrength, 0, u"   40"},
      {ClockDriveStrength, 1, u"    0"},
      {CasLatency, 2, u""},
      {CasLatency, 4, u"  0"},
  };
  for (const auto& [Prompt, Index, Text] : Cases) {
    EXPECT_EQ(GetSubItemText(Prompt, Index), Text) << Prompt << " " << int{Index};
  }

  // A clock window that never answers reads as 0, and an empty channel shows nothing.
  Controller.ClockReady = false;
  EXPECT_EQ(GetSubItemText(ClockDriveStrength, 0), u"    0");
  B[MemoryController::DramConfig] = 0;
  // An empty channel keeps its place: the last index stays 1 and its text goes blank.
  EXPECT_EQ(CountSubItems(CasLatency), 1);
  EXPECT_EQ(GetSubItemText(CasLatency, 1), u"");
}

TEST_F(BoardInfo, MemoryTimingsFromTheManagementSpace) {
  EnterGraphicalSetup();
  for (const auto& [Type, FirstIsA] :
       {std::pair{BoardType::ManagementChannelsBA, false}, {BoardType::ManagementChannelsAB, true}}) {
    // Setup is already open here, so the board type has to be looked up when a text is asked for,
    // not once at the start. The end of the loop body removes the hook before the next controller
    // puts in its own.
    MemoryController Controller(static_cast<uint8_t>(Type));
    auto& Space = Controller.Management;
    // The second channel's registers lie 0x100000 above the first's: 0x50204 holds A's 19 and
    // 0x150204 holds B's 21.
    Space[0x50200] = 1, Space[0x150200] = 1;
    Space[0x50204] = 19, Space[0x150204] = 21;
    using namespace SetupPrompt;
    EXPECT_EQ(CountSubItems(CasLatency), 1);
    EXPECT_EQ(CountSubItems(ClockDriveStrength), std::nullopt) << "only the memory controller has the clock window";
    EXPECT_EQ(GetSubItemText(CasLatency, 0), FirstIsA ? u"   19" : u"   21");
    EXPECT_EQ(GetSubItemText(CasLatency, 1), FirstIsA ? u"   21" : u"   19");
    // Empties whichever channel is shown second: B at 0x150200 in A-B order, A at 0x50200 in B-A
    // order.
    Space[FirstIsA ? 0x150200 : 0x50200] = 0x80;  // Only the high bit: no memory.
    EXPECT_EQ(CountSubItems(CasLatency), 1);
    EXPECT_EQ(GetSubItemText(CasLatency, 1), u"");
  }
}

TEST_F(BoardInfo, AnIdentifyRecordGivesModelAndCapacity) {
  std::array<uint8_t, 512> Data{};
  // Identify data is a row of little-endian 16-bit words, so word n starts at byte 2n.
  const auto Word = [&](size_t Index, uint16_t Value) {
    Data[2 * Index] = Value & 0xFF, Data[2 * Index + 1] = Value >> 8;
  };
  const std::string Model = "QEMU HARDDISK   ";
  // ATA strings put the first character of each pair in the high byte: word 27 is 'Q' << 8 | 'E'.
  for (size_t Index = 0; Index < Model.size() / 2; ++Index)
    Word(27 + Index, Model[2 * Index] << 8 | Model[2 * Index + 1]);
  for (size_t Index = Model.size() / 2; Index < 20; ++Index) Word(27 + Index, 0x2020);
  // Bit 10 announces 48-bit addressing, which makes words 100 to 103 hold the sector count, lowest
  // word first.
  Word(83, 1 << 10);
  const uint64_t Sectors = 500'107'862'016 / 512;
  for (size_t Index = 0; Index < 4; ++Index) Word(100 + Index, static_cast<uint16_t>(Sectors >> (16 * Index)));
  auto Drive = ParseAtaIdentity(Data);
  ASSERT_TRUE(Drive);
  EXPECT_EQ(Drive->Model, "QEMU HARDDISK");
  EXPECT_EQ(DescribeDrive(*Drive), u"QEMU HARDDISK (500.1GB)");

  // Bit 14 marks the word as valid, and bit 12 says that words 117 and 118 give the sector size,
  // counted in 16-bit words: 2048 x 2 = 4096 bytes.
  Word(106, 0x4000 | 1 << 12);
  Word(117, 2048);  // 4096-byte sectors
  EXPECT_EQ(ParseAtaIdentity(Data)->CapacityBytes, Sectors * 4096);
  // Bit 15 of word 0 marks a packet device, which is shown without a capacity.
  Word(0, 1 << 15);
  EXPECT_EQ(DescribeDrive(*ParseAtaIdentity(Data)), u"QEMU HARDDISK ATAPI");
  // 200 bytes end just before word 100, where the sector count starts; a record this short gives
  // no result.
  EXPECT_FALSE(ParseAtaIdentity(std::span(Data).first(200)));
}

}  // namespace
