// The readings that the monitor page shows as the texts of its first options.
#include "board/forms/monitor_readings.h"

#include <gmock/gmock.h>

#include <ranges>

#include "board/forms/forms.h"
#include "board/forms/stores.h"
#include "board/monitor_chip/monitor_chip.h"
#include "platform/protocols/board/hardware_monitor.h"
#include "platform/protocols/board/monitor_override.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/hii/ifr.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/variable.h"
#include "tests/host/machine.h"
#include "tests/host/service.h"
#include "tests/support/board.h"

namespace Board {
namespace {

using namespace std::chrono_literals;
using testing::Each;
using testing::SizeIs;

constexpr NvramVariable Overrides{MonitorOverrideName, MonitorOverrideGuid};

// Writes the sensor and then the value of each reading, with no padding between. The variable is
// replaced as a whole, so a sensor missing from a later call goes back to the model's value.
void FixReadings(std::initializer_list<MONITOR_OVERRIDE> Readings) {
  ByteWriter Out;
  for (const MONITOR_OVERRIDE& Reading : Readings) Out.Write(Reading.Sensor), Out.Write(Reading.Value);
  ASSERT_EQ(Overrides.Write(Out.Take()), EFI_SUCCESS);
}

// The text in each language of the package.
std::vector<std::u16string> TextsOf(EFI_STRING_ID Id) {
  auto* Strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  const EFI_HII_HANDLE Package = LocateProtocol<FORMS_PROTOCOL>()->HiiHandle;
  std::string Languages(256, '\0');
  size_t Size = Languages.size();
  EXPECT_EQ(Strings->GetLanguages(Strings, Package, Languages.data(), &Size), EFI_SUCCESS);
  // Cuts the buffer at the terminating zero; otherwise the last language would carry the unused
  // rest with it.
  Languages.resize(std::strlen(Languages.c_str()));
  std::vector<std::u16string> Texts;
  for (const auto Part : std::views::split(Languages, ';')) {
    const std::string Language(Part.begin(), Part.end());
    std::u16string Text(128, u'\0');
    // GetString counts in bytes, not characters. The local name hides the type Bytes in this loop.
    size_t Bytes = Text.size() * sizeof(char16_t);
    EXPECT_EQ(Strings->GetString(Strings, Language.c_str(), Package, Id, Text.data(), &Bytes, nullptr), EFI_SUCCESS)
        << Language;
    Text.resize(std::char_traits<char16_t>::length(Text.c_str()));
    Texts.push_back(Text);
  }
  return Texts;
}

// As the engine does when setup starts.
void OpenSetup() {
  const auto Forms = LocateHandles<FORMS_PROTOCOL>();
  ASSERT_THAT(Forms, SizeIs(1));
  auto* Access = HandleProtocol<EFI_HII_CONFIG_ACCESS_PROTOCOL>(Forms.front());
  EFI_IFR_TYPE_VALUE Value{};
  EFI_BROWSER_ACTION_REQUEST Request{};
  Access->Callback(Access, EFI_BROWSER_ACTION_FORM_OPEN, 0, 0, &Value, &Request);
}

TEST(MonitorReadings, AreWrittenInTheirUnits) {
  using enum ReadingKind;
  // Temperatures come in tenths of a degree and are rounded, with a half going up: 414 gives 41
  // and 415 gives 42. Voltages come in millivolts and keep three decimals, so 5 is padded to
  // 0.005. Only a value of exactly 0 counts as no reading; a temperature of 1 still shows 0°C.
  const struct {
    ReadingKind Kind;
    uint32_t Value;
    const char16_t* Text;
  } Cases[] = {
      {Temperature, 414, u"41°C"}, {Temperature, 415, u"42°C"},   {Temperature, 1, u"0°C"}, {FanSpeed, 853, u"853 RPM"},
      {Voltage, 1232, u"1.232 V"}, {Voltage, 12050, u"12.050 V"}, {Voltage, 5, u"0.005 V"}, {Temperature, 0, u"N/A"},
      {FanSpeed, 0, u"N/A"},       {Voltage, 0, u"N/A"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(FormatReading(Case.Kind, Case.Value), Case.Text) << Case.Value;
}

TEST(MonitorReadings, FollowTheChipInEveryLanguage) {
  // Written before the board starts, so the chip has these values from its first reading on.
  FixReadings({{MonitorSensor::CpuTemperature, 413}, {MonitorSensor::Chassis2Fan, 0}});
  Host::StartBoard();
  // Time passes but setup has not been opened, so the texts must still be the placeholder.
  Host::Cpu().RunFor(1500ms);
  EXPECT_THAT(TextsOf(TextId::CpuTemperatureReading), Each(std::u16string(u"N/A"))) << "a boot does not wait for them";
  OpenSetup();
  // No time is run after OpenSetup: the callback itself has to fill in the texts.
  EXPECT_THAT(TextsOf(TextId::CpuTemperatureReading), Each(std::u16string(u"41°C")));
  EXPECT_THAT(TextsOf(TextId::ChassisFan2Reading), Each(std::u16string(u"N/A"))) << "the fan stands still";
  const auto Languages = TextsOf(TextId::CpuTemperatureReading).size();
  // With a single language the checks on every text would prove nothing about the others.
  EXPECT_GT(Languages, 1u);
  // These sensors are not fixed and show the model's moving values, so the test asks only that
  // there is a reading.
  for (const EFI_STRING_ID Id : {TextId::BoardTemperatureReading, TextId::CpuFanReading, TextId::CoreVoltageReading,
                                 TextId::Rail3V3Reading, TextId::Rail5VReading, TextId::Rail12VReading}) {
    EXPECT_THAT(TextsOf(Id), testing::Not(testing::Contains(std::u16string(u"N/A")))) << Id;
  }

  FixReadings(
      {{MonitorSensor::CpuTemperature, 567}, {MonitorSensor::Chassis2Fan, 853}, {MonitorSensor::Rail12V, 12050}});
  // Setup is already open, so new readings must arrive as time passes, without another callback.
  Host::Cpu().RunFor(1500ms);
  EXPECT_THAT(TextsOf(TextId::CpuTemperatureReading), Each(std::u16string(u"57°C")));
  EXPECT_THAT(TextsOf(TextId::ChassisFan2Reading), Each(std::u16string(u"853 RPM")));
  EXPECT_THAT(TextsOf(TextId::Rail12VReading), Each(std::u16string(u"12.050 V")));
  // Updating a text must neither add nor drop a language.
  EXPECT_THAT(TextsOf(TextId::Rail12VReading), SizeIs(Languages));
}

// Counts the strings that are set, in place of the package's own service.
std::vector<EFI_STRING_ID> gSetStrings;
// Keeps the real service for the replacement to call. It is a global because a lambda given as a
// template argument cannot capture.
decltype(EFI_HII_STRING_PROTOCOL::SetString) gSetString = nullptr;

TEST(MonitorReadings, AreSetOnlyWhenTheirTextChanges) {
  // All nine sensors are fixed, as a single one left to the model could change its text and spoil
  // the count.
  FixReadings({{MonitorSensor::CpuTemperature, 400},
               {MonitorSensor::BoardTemperature, 300},
               {MonitorSensor::CpuFan, 900},
               {MonitorSensor::Chassis1Fan, 800},
               {MonitorSensor::Chassis2Fan, 0},
               {MonitorSensor::CpuCoreVoltage, 1200},
               {MonitorSensor::Rail3V3, 3300},
               {MonitorSensor::Rail5V, 5000},
               {MonitorSensor::Rail12V, 12000}});
  Host::StartBoard();
  OpenSetup();
  // Lets the first texts settle before the counting starts.
  Host::Cpu().RunFor(1500ms);
  auto* Strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  // The replacement notes the string and passes the call on, so the texts still change as usual.
  gSetString = std::exchange(Strings->SetString,
                             Host::Service<[](EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE Handle, EFI_STRING_ID Id,
                                              const char* Language, const char16_t* Text, const void* Font) {
                               gSetStrings.push_back(Id);
                               return gSetString(This, Handle, Id, Language, Text, Font);
                             }>);
  Host::Cpu().RunFor(3s);
  // Elsewhere 1.5 seconds are enough for a new reading to show, so three seconds include at least
  // one update.
  EXPECT_THAT(gSetStrings, testing::IsEmpty()) << "no reading moved";

  FixReadings({{MonitorSensor::CpuTemperature, 404}});  // Still 40°C; the others now read the model's values.
  Host::Cpu().RunFor(1500ms);
  EXPECT_THAT(TextsOf(TextId::CpuTemperatureReading), Each(std::u16string(u"40°C")));
  // Shows that an update did run; without it the next check would also pass if nothing had been
  // refreshed. 400 and 404 both round to 40°C, so that text must not be set again.
  EXPECT_THAT(gSetStrings, testing::Not(testing::IsEmpty()));
  EXPECT_THAT(gSetStrings, testing::Not(testing::Contains(TextId::CpuTemperatureReading)))
      << "the processor's temperature kept its text";
}

TEST(MonitorReadings, ReadNothingUntilTheChipIsThere) {
  // Only the forms driver is started, not the whole board, so setup opens while no chip is
  // present.
  ASSERT_EQ(Host::Images().StartDriver(FormsEntry), EFI_SUCCESS);
  OpenSetup();
  EXPECT_THAT(TextsOf(TextId::CpuFanReading), Each(std::u16string(u"N/A")));
  // Stored before the chip's driver starts, so its very first reading is already the fixed one.
  FixReadings({{MonitorSensor::CpuFan, 1234}});
  ASSERT_EQ(Host::Images().StartDriver(MonitorChipEntry), EFI_SUCCESS);
  // Setup is not opened again and no time is run in between: the arrival of the chip must itself
  // bring the texts up to date.
  EXPECT_THAT(TextsOf(TextId::CpuFanReading), Each(std::u16string(u"1234 RPM")));
}

}  // namespace
}  // namespace Board
