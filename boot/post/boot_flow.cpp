#include "boot/post/boot_flow.h"

#include <algorithm>

#include "boot/launch/launch.h"
#include "boot/logo/logo.h"
#include "boot/post/post_screen.h"
#include "boot/post/post_state.h"
#include "boot/security/security.h"
#include "engine/forms/tables.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "platform/protocols/boot/boot_events.h"
#include "platform/protocols/boot/post_files.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/formats/load_option.h"
#include "platform/uefi/variable.h"
#include "tui/dialogs/message_box.h"

BootFlow gBootFlow = BootFlow::Normal;
std::optional<uint16_t> gHotKeyBootOption;
uint16_t gRequestedStartPage = 0;

namespace {

constexpr NvramVariable TpmBootFlowVariable{u"TPMBootFlow", "B6460A49-0AC1-484F-AE58-F16EB239DB3D"_guid};

constexpr BootFlowPage MainPage{MainFormSetClass, MainFormSetSubClass, SetupForm::Main};
constexpr BootFlowPage ErrorPage{.Class = 0xF00C, .SubClass = 0, .FormId = 1};
constexpr BootFlowPage DiagnosticsPage{.Class = 0x40, .SubClass = 0, .FormId = 1};
constexpr BootFlowPage ServicePage{.Class = 0x79, .SubClass = 0, .FormId = 1};

BootFlowHandler gPlatformKeyHandler = nullptr;
// The page numbers of POST change once setup has read all the forms, so the page is remembered by its name too.
std::optional<BootFlowPage> gRequestedPage;
std::unique_ptr<TuiMessageBox> gBootFlowMessage;

/// A user, as opposed to the administrator, may not choose what to boot.
EFI_STATUS RequestSetupFromBootFlow() {
  const InstalledPasswords Passwords = GetInstalledPasswords();
  const bool Refused = Passwords.User && (!Passwords.Administrator || gSystemAccessLevel == AccessLevel::User);
  if (!Refused) {
    gPostStatus = PostStatus::BootMenu;
    gEnterSetupRequest = true;
  }
  return EFI_SUCCESS;
}

EFI_STATUS BootHotKeyOption() { return gHotKeyBootOption ? LaunchBootOption(*gHotKeyBootOption) : EFI_NOT_FOUND; }

EFI_STATUS RunPlatformKeyHandler() { return gPlatformKeyHandler ? gPlatformKeyHandler() : EFI_SUCCESS; }

EFI_STATUS SelectHandOverBootFlow() {
  gBootFlow = BootFlow::HandOver;
  return EFI_SUCCESS;
}

constexpr BOOT_FLOW_RECORD gBootFlowTable[] = {
    {.Flow = BootFlow::Normal},
    {.Flow = BootFlow::FirmwareUpdate, .Page = MainPage},
    {.Flow = BootFlow::MainPage, .Page = MainPage},
    {.Flow = BootFlow::ErrorPage, .Page = ErrorPage, .StayInSetup = true, .TryFileFallbacks = true},
    {.Flow = BootFlow::DiagnosticsPage, .Page = DiagnosticsPage, .TryFileFallbacks = true},
    {.Flow = BootFlow::ServicePage, .Page = ServicePage, .TryFileFallbacks = true},
    {.Flow = BootFlow::FirmwareUi, .Page = MainPage, .TryFileFallbacks = true},
    {.Flow = BootFlow::Badge, .Handler = DrawBadgeImage},
    {.Flow = BootFlow::KeyOption, .Handler = BootHotKeyOption},
    {.Flow = BootFlow::BootMenu, .Handler = RequestSetupFromBootFlow},
    {.Flow = BootFlow::PlatformKey, .Handler = RunPlatformKeyHandler},
    {.Flow = BootFlow::RetryForever, .RetryOptions = true, .SkipHotKeyWait = true},
    {.Flow = BootFlow::HandOver, .TryFileFallbacks = true, .SkipHotKeyWait = true, .Handler = SelectHandOverBootFlow},
};

BootFlow ReadFlow(const NvramVariable& Variable) {
  return ReadAt<BootFlow>(Variable.Read().value_or(Bytes{})).value_or(BootFlow::Normal);
}

/// A flow that the TPM driver asks for overrules the stored one.
const BOOT_FLOW_RECORD* FindCurrentRecord() {
  const BootFlow TpmFlow = ReadFlow(TpmBootFlowVariable);
  const BootFlow Flow = TpmFlow != BootFlow::Normal ? TpmFlow : ReadStoredBootFlow();
  const auto* Record = std::ranges::find(gBootFlowTable, Flow, &BOOT_FLOW_RECORD::Flow);
  return Record == std::end(gBootFlowTable) ? nullptr : Record;
}

std::optional<uint16_t> FindBootFlowPage(const BootFlowPage& Wanted) {
  for (size_t Index = 0; Index < gPageTable.size(); ++Index) {
    const PAGE_RECORD& Page = gPageTable[Index];
    if (Page.FormId != Wanted.FormId || Page.GuidIndex >= gGuidList.size()) continue;
    const GUID_LIST_ENTRY& FormSet = gGuidList[Page.GuidIndex];
    if (FormSet.Class == Wanted.Class && FormSet.SubClass == Wanted.SubClass) return static_cast<uint16_t>(Index);
  }
  return std::nullopt;
}

void SelectBootFlowSetupPage(const BootFlowPage& Wanted) {
  const auto Index = FindBootFlowPage(Wanted);
  if (!Index) return;
  gEnterSetupRequest = true;
  gRequestedStartPage = *Index;
  gRequestedPage = Wanted;
}

void EFIAPI CloseBootFlowMessage(EFI_EVENT, void*) {
  gBootFlowMessage.reset();
  ClosePendingPostTimer();
}

}  // namespace

BootFlow ReadStoredBootFlow() { return ReadFlow(BootFlowVariable); }

EFI_STATUS StoreBootFlow(BootFlow Flow) { return BootFlowVariable.WriteValue(Flow); }

void SetPlatformKeyHandler(BootFlowHandler Handler) { gPlatformKeyHandler = Handler; }

void ShowBootFlowMessage(EFI_STRING_ID MessageId, uint16_t Seconds) {
  SetConsoleMode(EfiConsoleControlScreenText);
  if (!gST->ConOut) return;
  gST->ConOut->Reset(gST->ConOut, false);
  AdoptConsoleSize();
  ClearTextScreen();

  ClosePendingPostTimer();
  gBootFlowMessage = std::make_unique<TuiMessageBox>();
  gBootFlowMessage->Initialize({}, GetHiiString(MessageId));
  gBootFlowMessage->Draw();
  if (Seconds) gPendingPostTimer = Event::CreateTimerEvent(TimerRelative, TimerSeconds(Seconds), CloseBootFlowMessage);
}

EFI_STATUS ApplyBootFlowRecord(const BOOT_FLOW_RECORD& Record) {
  const EFI_STATUS Status = Record.Handler ? Record.Handler() : EFI_SUCCESS;
  if (Record.MessageId) ShowBootFlowMessage(Record.MessageId, Record.MessageSeconds);
  if (Record.Page) SelectBootFlowSetupPage(*Record.Page);
  if (Record.SkipHotKeyWait) {
    gEnterSetupRequest = false;
    return EFI_NOT_STARTED;
  }
  return Record.StayInSetup ? EFI_UNSUPPORTED : Status;
}

std::optional<uint16_t> FindRequestedStartPage() {
  const auto Index = gRequestedPage ? FindBootFlowPage(*gRequestedPage) : std::nullopt;
  if (Index) gRequestedStartPage = *Index;
  return Index;
}

EFI_STATUS ProcessBootFlow() {
  const BOOT_FLOW_RECORD* Record = FindCurrentRecord();
  return Record ? ApplyBootFlowRecord(*Record) : EFI_SUCCESS;
}

EFI_STATUS RunBootFlowFallback() {
  const BOOT_FLOW_RECORD* Record = FindCurrentRecord();
  if (!Record) return EFI_SUCCESS;
  if (Record->Page) {
    SelectBootFlowSetupPage(*Record->Page);
    return EFI_NOT_STARTED;
  }
  if (Record->TryFileFallbacks) {
    BootFileFromFileSystems(REMOVABLE_MEDIA_FILE);
    SignalNamedEvent(BootEvent::BeforeShellFallback);
    BootFirmwareVolumeFile(PostFile::Shell);
  }
  return Record->RetryOptions ? EFI_NOT_STARTED : EFI_UNSUPPORTED;
}
