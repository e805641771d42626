#include "boot/post/post_flow.h"

#include <utility>

#include "boot/launch/boot_sequence.h"
#include "boot/legacy/legacy_bios.h"
#include "boot/options/boot_options.h"
#include "boot/post/hot_keys.h"
#include "boot/post/post_notice.h"
#include "boot/post/post_screen.h"
#include "boot/post/post_state.h"
#include "boot/security/security.h"
#include "boot/setup/setup_entry.h"
#include "engine/boot_manager.h"
#include "engine/hooks.h"
#include "engine/startup/entry.h"
#include "engine/state.h"
#include "engine/strings/languages.h"
#include "engine/variables/defaults.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/boot/boot_events.h"
#include "platform/protocols/update_request.h"
#include "platform/uefi/trace.h"
#include "platform/uefi/variable.h"
#include "resources/string_ids.h"

namespace {

constexpr uint16_t DefaultTimeoutSeconds = 10;
constexpr uint16_t UnlimitedTimeout = 0xFFFF;
constexpr uint16_t FirstCappedTimeout = 6553;
constexpr uint64_t LongestWait = TimerMilliseconds(6'553'400);

constexpr uint16_t KeyboardStatusPort = 0x64;
constexpr uint8_t KeyboardOutputFull = 0x01;
constexpr uint16_t PostCodePort = 0x80;
constexpr uint64_t HandOverPollPeriod = TimerMilliseconds(100);
constexpr size_t HandOverKeyMicroseconds = 1'000'000;

void FinishPostScreen() {
  if (!gConsoleControl) InitializePostScreen();
  // The passwords are asked for here, so this must not depend on how the screen came up.
  if (!gPostHotKeysStarted) StartPostHotKeyPolling();
  if (gVariableCache.empty()) LoadVariableCache();
  StopPostHotKeyTimer();
}

/// A fast boot waits for no keys, unless the keyboard controller shows that one is being held.
void CatchKeyHeldInHandOver() {
  if (gEnterSetupRequest || !IsHandOverStored()) return;
  if (!(Hardware::ReadPort8(KeyboardStatusPort) & KeyboardOutputFull)) return;

  const Event Poller = Event::CreateTimerEvent(TimerPeriodic, HandOverPollPeriod, InvokePostHotKeyHook);
  Hardware::WritePort8(PostCodePort, Hardware::ReadPort8(KeyboardStatusPort));
  gBS->Stall(HandOverKeyMicroseconds);
  PollHotKeysNow();
}

void DropToApplicationPriority() {
  gBS->RaiseTPL(TPL_HIGH_LEVEL);
  gBS->RestoreTPL(TPL_APPLICATION);
}

uint16_t ReadTimeoutSeconds() {
  if (const auto Seconds = ReadAt<uint16_t>(ReadVariableFromStore(VarIndex::Timeout))) return *Seconds;
  WriteVariableToStore(VarIndex::Timeout, AsBytes(DefaultTimeoutSeconds));
  return DefaultTimeoutSeconds;
}

/// Settles what was asked for so far against the stored flow. False when the request breaks off a hand-over.
bool StoreEarlyRequest() {
  if (!IsHotKeyRequestPending()) return true;
  const BootFlow Stored = ReadStoredBootFlow();
  if (Stored == BootFlow::HandOver && (gBootFlow != BootFlow::HandOver || gEnterSetupRequest)) return false;

  if (Stored == BootFlow::Normal) {
    StoreBootFlow(gBootFlow);
  } else {
    gBootFlow = BootFlow::Normal;
  }
  return true;
}

bool IsBootPasswordOutstanding() {
  return gSystemAccessLevel == AccessLevel::Undecided && GetInstalledPasswords().User;
}

void WaitForHotKeys(uint16_t Seconds) {
  bool Expired = Seconds == 0;
  Event Timer;
  if (!Expired && Seconds != UnlimitedTimeout) {
    const uint64_t Time = Seconds < FirstCappedTimeout ? TimerSeconds(Seconds) : LongestWait;
    Timer = Event::CreateTimerEvent(TimerRelative, Time, SetFlagOnEvent, &Expired);
    if (!Timer) Expired = true;
  }

  Trace("post: waiting for hot keys");
  SignalNamedEvent(BootEvent::BeforeHotKeyWait);
  while (!Expired && !IsHotKeyRequestPending()) {
    PollHotKeysNow();
    CallHook(HOOK_POST_WAIT_LOOP);
    Hardware::Pause();
  }
  SignalNamedEvent(BootEvent::AfterHotKeyWait);
}

/// Everything up to the choice between setup and booting. False when a hand-over has to give way to a full boot.
bool FinishPost() {
  if (UpdatePageRequest.ReadValue<uint8_t>() == 1) gBootFlow = BootFlow::FirmwareUpdate;
  CallHook(HOOK_POST_FLOW_START);
  FinishPostScreen();
  CatchKeyHeldInHandOver();
  DropToApplicationPriority();

  DiscoverBootOptions();
  BuildLanguageTableOnNextUse();
  gPostStatus = PostStatus::WaitingForHotKeys;
  uint16_t Timeout = ReadTimeoutSeconds();

  PollHotKeysNow();
  if (!StoreEarlyRequest()) return false;
  SignalNamedEvent(BootEvent::BeforePostNotice);
  RunPostNotice();

  const EFI_STATUS Verdict = ProcessBootFlow();
  if (Verdict == EFI_NOT_STARTED) Timeout = 0;
  if (Verdict == EFI_UNSUPPORTED) {
    gPostFlags.StayInSetup = true;
    Timeout = UnlimitedTimeout;
  }
  if (gBootFlow != BootFlow::HandOver) {
    gBootFlow = BootFlow::Normal;
  } else if (IsBootPasswordOutstanding()) {
    return false;
  }

  WaitForHotKeys(Timeout);
  if (!gPostFlags.StayInSetup && gBootFlow != BootFlow::Normal) {
    StoreBootFlow(gBootFlow);
    ProcessBootFlow();
  }
  return true;
}

EFI_STATUS RunSetupIfAllowed(bool Requested) {
  gEnterSetupRequest = Requested && gSystemAccessLevel != AccessLevel::User;
  if (!gEnterSetupRequest) return EFI_SUCCESS;

  gPostScreenActive = false;
  if (gPostStatus != PostStatus::BootMenu) gPostStatus = PostStatus::Setup;
  if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, false);
  const EFI_STATUS Status = EnterSetup();
  SignalNamedEvent(BootEvent::SetupLeft);
  gPostScreenActive = true;
  return Status;
}

/// Setup's pages, toolkit and tables exist once: a setup run inside another would free them under it as it left.
EFI_STATUS RefuseSecondSetup() {
  Trace("post: setup is running already; a call from inside it does not start it again");
  return EFI_UNSUPPORTED;
}

void CompletePasswordVariable() {
  if (ReadVariableFromStore(VarIndex::Passwords).size() < PasswordVariableSize)
    CleanupSetupEngine(UpgradePasswordVariable());
}

/// A flow that holds the boot back for setup cannot be settled by a user, who may not enter setup.
[[noreturn]] void StopForAdministrator() {
  ShowBootFlowMessage(Str::BootNeedsAdministrator, 0);
  StopSystem("post: stopped: the boot waits for setup, which a user may not enter");
}

/// Every option has been tried and has come back. Setup would come next, which a user may not enter; trying the same
/// options again would only keep the logo up.
[[noreturn]] void StopWithNothingBooted() {
  ShowBootFlowMessage(Str::NothingBootedForUser, 0);
  StopSystem("post: stopped: nothing was booted, and a user may not enter setup");
}

/// Returns only when the hand-over flow has had its one launch.
EFI_STATUS AlternateSetupAndBoot() {
  for (bool WantsSetup = gEnterSetupRequest;; Hardware::Pause()) {
    RunSetupIfAllowed(std::exchange(WantsSetup, true));
    if (gPostFlags.StayInSetup) {
      if (gSystemAccessLevel == AccessLevel::User) StopForAdministrator();
      continue;
    }

    CompletePasswordVariable();
    gPostStatus = PostStatus::Booting;
    CallHook(HOOK_START_NORMAL_BOOT);
    if (const auto HandOverStatus = RunBootSequence()) return *HandOverStatus;

    // A user gets no setup; the legacy BIOS may still know something to boot.
    if (gSystemAccessLevel == AccessLevel::User) {
      LegacyBoot({});
      StopWithNothingBooted();
    }
  }
}

void ResetBootFlowAndLeave() {
  gBootFlow = BootFlow::Normal;
  StoreBootFlow(gBootFlow);
  --gPostFlowDepth;
}

}  // namespace

EFI_STATUS EFIAPI RunPostBootFlow() {
  if (++gPostFlowDepth > 1) {
    const EFI_STATUS Status = gInSetup ? RefuseSecondSetup() : RunSetupIfAllowed(true);
    --gPostFlowDepth;
    return Status;
  }

  const EFI_STATUS Status = FinishPost() ? AlternateSetupAndBoot() : EFI_UNSUPPORTED;
  ResetBootFlowAndLeave();
  return Status;
}
