#include "tui/core/action_reader.h"

#include <utility>

#include "engine/hooks.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/protocol.h"

TuiActionReader* gActionReader = nullptr;

namespace {

constexpr uint64_t TickPeriod = TimerMilliseconds(100);
constexpr uint64_t KeyTimeout = TimerMilliseconds(50);

enum : uint32_t { EfiKeyCapsLock = 31, EfiKeyNumLock = 85, EfiKeyScrollLock = 103 };

void EFIAPI CountTick(EFI_EVENT, void* Ticks) { ++*static_cast<std::atomic<uint32_t>*>(Ticks); }

bool WaitForKey(EFI_EVENT KeyEvent) {
  const auto Timeout = Event::Timer(TimerRelative, KeyTimeout);
  EFI_EVENT Events[] = {KeyEvent, Timeout.Get()};
  size_t Signalled = 0;
  if (!EFI_ERROR(gBS->WaitForEvent(std::size(Events), Events, &Signalled))) return Signalled == 0;

  // POST prompts may run inside a notify function, where waiting is refused.
  while (gBS->CheckEvent(KeyEvent) != EFI_SUCCESS) {
    if (!Timeout || Timeout.Fired()) return false;
    Hardware::Pause();
  }
  return true;
}

bool ReadKey(KEY_CODE_PROTOCOL& Keyboard, KEY_RECORD& Key) {
  return !EFI_ERROR(Keyboard.ReadKey(&Keyboard, &Key)) && !Key.IsStateOnly();
}

}  // namespace

TUI_ACTION TUI_ACTION::ForKey(uint16_t ScanCode, char16_t Character) {
  TUI_ACTION Action{.Kind = ActionKind::Key};
  Action.Key.ScanCode = ScanCode;
  Action.Key.UnicodeChar = Character;
  return Action;
}

bool TUI_ACTION::IsStateOnlyKey() const {
  const bool LockKey = Key.EfiKey == EfiKeyCapsLock || Key.EfiKey == EfiKeyNumLock || Key.EfiKey == EfiKeyScrollLock;
  return IsKey() && Key.UnicodeChar == CHAR_NULL && (LockKey || Key.ScanCode == SCAN_NULL);
}

InputAction TUI_ACTION::Meaning() const {
  if (IsKey()) return InvokeMapKeyHook(Key);
  return IsClick() ? InvokeMapClickHook(&Click) : InputAction::None;
}

EFI_STATUS ReadKeyWithTimeout(KEY_RECORD& Key) {
  auto* Keyboard = HandleProtocol<KEY_CODE_PROTOCOL>(gST->ConsoleInHandle);
  if (!Keyboard) return EFI_UNSUPPORTED;
  if (!WaitForKey(Keyboard->WaitForKey) || !ReadKey(*Keyboard, Key)) return EFI_NOT_READY;
  for (KEY_RECORD Dropped{}; ReadKey(*Keyboard, Dropped);) continue;
  return EFI_SUCCESS;
}

TuiActionReader::TuiActionReader() : mTimer(Event::Timer(TimerPeriodic, TickPeriod, CountTick, &mPendingTicks)) {}

EFI_STATUS TuiActionReader::ReadAction() {
  if (Kind != ActionKind::None) return EFI_SUCCESS;
  // A caller whose pass takes longer than a tick would otherwise never get to read a key.
  if (!std::exchange(mTickedLast, false) && (Ticks = mPendingTicks.exchange(0)) != 0) {
    Kind = ActionKind::Tick;
    mTickedLast = true;
  } else if (!EFI_ERROR(ReadKeyWithTimeout(Key))) {
    Kind = ActionKind::Key;
  }
  return Kind == ActionKind::None ? EFI_UNSUPPORTED : EFI_SUCCESS;
}

bool TuiActionReader::ReadNextAction() {
  ClearAction();
  return !EFI_ERROR(ReadAction());
}

SharedActionReader::SharedActionReader() {
  if (!gActionReader) gActionReader = &mOwned.emplace();
  mReader = gActionReader;
}

SharedActionReader::~SharedActionReader() {
  if (mOwned) gActionReader = nullptr;
}
