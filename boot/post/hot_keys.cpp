#include "boot/post/hot_keys.h"

#include <algorithm>

#include "boot/dialogs/post_dialogs.h"
#include "boot/options/key_options.h"
#include "boot/post/message_window.h"
#include "boot/post/post_screen.h"
#include "boot/post/post_state.h"
#include "boot/security/security.h"
#include "engine/hooks.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "platform/protocols/boot/post_hot_key_service.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "resources/string_ids.h"
#include "tui/core/action_reader.h"

namespace {

constexpr uint64_t PollPeriod = TimerMilliseconds(500);
// A keyboard that never runs dry would hold the timer, and with it POST, for ever.
constexpr size_t MaxRecordsPerPoll = 64;

constexpr EFI_INPUT_KEY SetupKeys[] = {{SCAN_DELETE, 0}, {SCAN_F2, 0}, {SCAN_NULL, u'.'}};
constexpr EFI_INPUT_KEY BootMenuKey{SCAN_F8, 0};

Event gPostTimer;
bool gBootMenuMessageShown = false;

bool IsKey(const KEY_RECORD& Typed, EFI_INPUT_KEY Wanted, uint32_t ShiftState = 0) {
  return Typed.ScanCode == Wanted.ScanCode && Typed.UnicodeChar == Wanted.UnicodeChar &&
         IsShiftStateMatch(Typed.KeyShiftState, ShiftState);
}

std::optional<KEY_RECORD> ReadKey(KEY_CODE_PROTOCOL* Keyboard) {
  KEY_RECORD Key{};
  if (EFI_ERROR(Keyboard->ReadKey(Keyboard, &Key)) || Key.IsStateOnly()) return std::nullopt;
  return Key;
}

const KEY_OPTION* FindKeyOption(const KEY_RECORD& Key) {
  const auto Found = std::ranges::find_if(gKeyOptions, [&](const KEY_OPTION& Option) {
    return IsKey(Key, {Option.ScanCode, Option.UnicodeChar}, Option.KeyShiftState);
  });
  return Found == gKeyOptions.end() ? nullptr : &*Found;
}

void RequestBootMenu() {
  if (!std::exchange(gBootMenuMessageShown, true)) DisplayPostMessage(GetHiiString(Str::EnteringBootMenu).c_str());
  gBootFlow = BootFlow::BootMenu;
  Trace("post: boot menu requested");
}

void LeaveQuietBoot() {
  gQuietBootActive = false;
  EraseLogo();
  CallHook(HOOK_LEAVE_QUIET_BOOT);
  DrawPostTextScreen();
}

void ActOnKey(const KEY_RECORD& Key) {
  if (std::ranges::any_of(SetupKeys, [&](EFI_INPUT_KEY Wanted) { return IsKey(Key, Wanted); })) {
    gEnterSetupRequest = true;
    Trace("post: setup requested");
  } else if (IsKey(Key, BootMenuKey)) {
    RequestBootMenu();
  } else if (const KEY_OPTION* Option = FindKeyOption(Key)) {
    gBootFlow = BootFlow::KeyOption;
    gHotKeyBootOption = Option->BootOption;
  } else if (MatchRegisteredHotKey(Key)) {
    gBootFlow = BootFlow::PlatformKey;
  } else if (gQuietBootActive && Key.UnicodeChar == CHAR_TAB && Key.ScanCode == SCAN_NULL) {
    LeaveQuietBoot();
  }
}

EFI_STATUS EFIAPI PollPostHotKeysService(bool* EnterSetup, uint32_t* Flow) {
  PollHotKeysNow();
  if (EnterSetup) *EnterSetup = gEnterSetupRequest;
  if (Flow) *Flow = static_cast<uint32_t>(gBootFlow);
  return IsHotKeyRequestPending() ? EFI_SUCCESS : EFI_NOT_READY;
}

void EFIAPI UnlockDrivesService() { UnlockHddsAtPost(); }

POST_HOT_KEY_SERVICE_PROTOCOL gHotKeyService{PollPostHotKeysService, StopPostHotKeyTimer, UnlockDrivesService};

}  // namespace

bool MatchRegisteredHotKey(const KEY_RECORD& Key, std::span<const HotKeyMatcher> Matchers) {
  for (const HotKeyMatcher Matcher : Matchers) {
    if (const BootFlowHandler Handler = Matcher(Key)) {
      SetPlatformKeyHandler(Handler);
      return true;
    }
  }
  return false;
}

void PollPostHotKeys(EFI_EVENT Timer, void*) {
  auto* Keyboard = HandleProtocol<KEY_CODE_PROTOCOL>(gST->ConsoleInHandle);
  if (!Keyboard || !gST->ConIn || IsHotKeyRequestPending()) return;
  if (Timer && gActionReader) return;  // A dialog is open, and the keys are meant for it.

  size_t Left = MaxRecordsPerPoll;
  const auto ReadNext = [&]() -> std::optional<KEY_RECORD> {
    if (Left == 0) return std::nullopt;
    --Left;
    return ReadKey(Keyboard);
  };
  while (const auto Key = ReadNext()) {
    while (ReadNext()) continue;
    ActOnKey(*Key);
  }
}

void PollHotKeysNow() {
  CloseExpiredInfoBox();
  InvokePostHotKeyHook(nullptr, nullptr);
}

bool IsHotKeyRequestPending() { return gEnterSetupRequest || gBootFlow != BootFlow::Normal; }

void StartPostHotKeyTimer() {
  if (gPostTimer) return;
  gPostTimer = Event::CreateTimerEvent(TimerPeriodic, PollPeriod, InvokePostHotKeyHook);
  if (gPostTimer) gPostTimer.Signal();
}

void EFIAPI StopPostHotKeyTimer() { gPostTimer.CloseEventAndNull(); }

void InstallPostHotKeyService() { InstallOnNewHandle(gHotKeyService); }
