// The forms and prompts of the board's main form set (MainFormSetGuid) that mean something to the driver.
// The forms compiler reads this header too: one literal constant a line.
//
// The board gives the driver its forms twice, and tools/forms makes both from the forms source (board/forms/):
// - packages.hii, the HII package list of the forms and their strings in every language, which the board's forms
//   driver publishes with its config access (board/forms/, started before the other board drivers);
// - setup_data.bin, the setup data: the list of the variables behind the forms with their fixed indexes, the special
//   stores, and one page for each form. It goes into the driver's own file of the flash image, as a freeform section
//   of subtype GUID FE612B72-203C-47B1-8560-A66D946EB371 (board/forms/CMakeLists.txt puts it there). Its format is
//   the driver's own: engine/startup/setup_data.cpp reads it and tools/forms/blob.py writes it, so a board never
//   writes one by hand. Without it, the driver's entry fails.
// The stores that the variables name must exist at their full size before setup opens (board/forms/default_store.h).
#pragma once

#include <cstdint>

#include "platform/protocols/setup_stores.h"

constexpr uint16_t MainFormSetClass = 1;
constexpr uint16_t MainFormSetSubClass = 0;

namespace SetupForm {
constexpr uint16_t TabGroup = 10001;  // the first form; those that it links to are the tabs
constexpr uint16_t Favourites = 10003;
constexpr uint16_t Main = 10004;    // the start page
constexpr uint16_t Hidden = 10005;  // never shown
constexpr uint16_t Tuning = 10009;  // shows live values beside its questions
constexpr uint16_t Advanced = 10010;
constexpr uint16_t Monitor = 10013;  // refreshes its interactive one-ofs
constexpr uint16_t Boot = 10015;
constexpr uint16_t Tool = 10017;
constexpr uint16_t Exit = 10018;
constexpr uint16_t Tabless = 10019;   // gets no tab, whatever links to it
constexpr uint16_t UsbPorts = 10027;  // single switches: left out of the tree map and the search
constexpr uint16_t Storage = 10038;
constexpr uint16_t Information = 10075;  // has its own styles; left out of search and change lists
constexpr uint16_t Compatibility = 10082;
constexpr uint16_t MemoryTimings = 10394;  // shows live values beside its questions
}  // namespace SetupForm

/// The forms that get a tab, in the order of the tabs.
inline constexpr std::array SetupTabForms{SetupForm::Favourites, SetupForm::Main,    SetupForm::Tuning,
                                          SetupForm::Advanced,   SetupForm::Monitor, SetupForm::Boot,
                                          SetupForm::Tool,       SetupForm::Exit};

/// String ids of prompts in the board's package: the default favourites, and the questions with a live value.
namespace SetupPrompt {
// On the tuning page.
constexpr EFI_STRING_ID OverclockTuner = 1950;
constexpr EFI_STRING_ID MemoryFrequency = 1995;
constexpr EFI_STRING_ID BaseClock = 1818;
constexpr EFI_STRING_ID CoreRatio = 1817;
constexpr EFI_STRING_ID PerformanceBoost = 1821;
constexpr EFI_STRING_ID PowerSaving = 1824;
constexpr EFI_STRING_ID CoreVoltage = 1814;
constexpr EFI_STRING_ID SocVoltage = 1840;
constexpr EFI_STRING_ID MemoryVoltage = 1913;
constexpr EFI_STRING_ID ChipsetVoltage = 1916;
constexpr EFI_STRING_ID StandbyVoltage = 1919;
constexpr EFI_STRING_ID PllVoltage = 1922;
constexpr EFI_STRING_ID MemoryTerminationVoltage = 1926;
constexpr EFI_STRING_ID MemoryPumpVoltage = 1934;
constexpr EFI_STRING_ID PhyVoltage = 1936;

// On the memory timings page.
constexpr EFI_STRING_ID CasLatency = 1981;
constexpr EFI_STRING_ID RasToCasDelay = 1985;
constexpr EFI_STRING_ID RasActiveTime = 1987;
constexpr EFI_STRING_ID RefreshCycleTime = 1993;
constexpr EFI_STRING_ID CommandRate = 2027;
constexpr EFI_STRING_ID ClockDriveStrength = 2029;
constexpr EFI_STRING_ID ProcessorTermination = 2033;
constexpr EFI_STRING_ID DataTermination = 2035;
constexpr EFI_STRING_ID FourActivateWindow = 2151;
constexpr EFI_STRING_ID RowCycleTime = 2171;
constexpr EFI_STRING_ID RefreshRecoveryTime = 2177;

constexpr EFI_STRING_ID SataMode = 195;           // on the storage page
constexpr EFI_STRING_ID ProcessorMenu = 502;      // on the advanced page
constexpr EFI_STRING_ID OnboardMenu = 2871;       // on the advanced page
constexpr EFI_STRING_ID BootLogo = 39;            // on the boot page
constexpr EFI_STRING_ID PostDelay = 2290;         // on the boot page
constexpr EFI_STRING_ID SetupMode = 1193;         // on the boot page
constexpr EFI_STRING_ID LaunchCsm = 37;           // on the compatibility page
constexpr EFI_STRING_ID BootDeviceFilter = 1748;  // on the compatibility page
}  // namespace SetupPrompt

/// What the driver makes of the rows that a special store keys.
enum class SpecialKind : uint32_t {
  None = 0,
  BootOption = 1,
  Command = 2,
  DriverCallback = 3,
  Language = 5,
  LegacyGroup = 7,
  DriveSecurity = 8,
  FormSetList = 14,
  HealthDriver = 16,
  HealthController = 17,
  DriverOption = 18,
};

/// The keys of the rows that the driver carries out itself.
namespace SetupCommand {
constexpr uint16_t SaveAndExit = 1;
constexpr uint16_t ExitWithoutSaving = 2;
constexpr uint16_t Save = 3;
constexpr uint16_t LoadPreviousValues = 4;
constexpr uint16_t LoadOptimizedDefaults = 5;
constexpr uint16_t SaveUserDefaults = 6;
constexpr uint16_t RestoreUserDefaults = 7;
constexpr uint16_t SaveAndReset = 9;
constexpr uint16_t ResetWithoutSaving = 10;
constexpr uint16_t UpdateFirmware = 39;
}  // namespace SetupCommand
