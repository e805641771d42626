#include "engine/forms/form_sets.h"
#include "engine/hooks.h"
#include "engine/questions/refresh_events.h"
#include "platform/protocols/key_code.h"

[[gnu::weak]] bool AreFormSetNotificationsPending() { return false; }
[[gnu::weak]] void ApplyFormSetNotifications() {}
[[gnu::weak]] bool ProcessRefreshEvents() { return false; }

static InputAction TemporaryKeyMap(KEY_RECORD Key) {
  using enum InputAction;
  switch (Key.ScanCode) {
    case SCAN_UP: return Up;
    case SCAN_DOWN: return Down;
    case SCAN_LEFT: return Left;
    case SCAN_RIGHT: return Right;
    case SCAN_HOME: return Home;
    case SCAN_END: return End;
    case SCAN_PAGE_UP: return PageUp;
    case SCAN_PAGE_DOWN: return PageDown;
    case SCAN_ESC: return Escape;
  }
  const char16_t C = Key.UnicodeChar;
  if (C == '\t') return Key.KeyShiftState & 3 ? ShiftTab : Tab;
  if (C >= '0' && C <= '9') return Digit;
  if ((C | 32) >= 'a' && (C | 32) <= 'z') return Letter;
  return C == '\r' ? Enter : C == '+' ? Plus : C == '-' ? Minus : C == 8 ? Backspace : C == ' ' ? Space : None;
}

// Delete this file once boot/ defines the hook table and engine/ the functions above.
[[gnu::weak]] extern const HOOK_TABLE gHookTable{.MapKeyToAction = {TemporaryKeyMap}};
[[gnu::weak]] InputAction InvokeMapKeyHook(const KEY_RECORD& Key) { return TemporaryKeyMap(Key); }
