// A boot flow is what this boot was asked to do besides booting: by a hot key, by the operating system or by another
// driver. It is kept in the "BootFlow" variable, and a table says what each one means.
#pragma once

#include <optional>

#include "platform/protocols/boot/boot_flow_variable.h"

/// What the hot keys have asked for so far.
extern BootFlow gBootFlow;
/// The option of the Key#### that was pressed.
extern std::optional<uint16_t> gHotKeyBootOption;
/// The index of the page that the flow wants setup to open; 0 for none.
extern uint16_t gRequestedStartPage;

/// Normal when the variable is absent.
BootFlow ReadStoredBootFlow();
EFI_STATUS StoreBootFlow(BootFlow Flow);

using BootFlowHandler = EFI_STATUS (*)();
void SetPlatformKeyHandler(BootFlowHandler Handler);

/// A page of the setup data, by its form set's class and its form.
struct BootFlowPage {
  uint16_t Class;
  uint16_t SubClass;
  uint16_t FormId;
};

struct BOOT_FLOW_RECORD {
  BootFlow Flow;
  std::optional<BootFlowPage> Page{};  ///< Setup is entered, at this page.
  EFI_STRING_ID MessageId = 0;         ///< Shown in a box without buttons.
  uint16_t MessageSeconds = 0;         ///< 0: the box stays.
  bool StayInSetup = false;
  bool RetryOptions = false;      ///< When nothing has booted: start over, instead of entering setup.
  bool TryFileFallbacks = false;  ///< When nothing has booted: removable media, then the shell.
  bool SkipHotKeyWait = false;
  BootFlowHandler Handler = nullptr;
};

/// On the text screen, in a box without buttons that closes after so many seconds, or stays for 0.
void ShowBootFlowMessage(EFI_STRING_ID MessageId, uint16_t Seconds);

EFI_STATUS ApplyBootFlowRecord(const BOOT_FLOW_RECORD& Record);

/// Whether the stored flow is the hand-over, in which this driver loads nothing itself.
inline bool IsHandOverStored() { return ReadStoredBootFlow() == BootFlow::HandOver; }

/// The page that a flow asked for, in the page table as it is now. This also brings gRequestedStartPage up to date.
std::optional<uint16_t> FindRequestedStartPage();

/// Acts on the stored flow. EFI_UNSUPPORTED: stay in setup. EFI_NOT_STARTED: do not wait for hot keys.
EFI_STATUS ProcessBootFlow();

/// What the stored flow does when nothing has booted. EFI_NOT_STARTED: try the boot options again.
EFI_STATUS RunBootFlowFallback();
