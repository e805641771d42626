// The input of every text-mode loop: keys and timer ticks, one action at a time.
#pragma once

#include <atomic>
#include <optional>

#include "engine/actions.h"
#include "platform/protocols/key_code.h"
#include "platform/uefi/event.h"

enum class ActionKind { None, Key, Tick, Click };

struct TUI_ACTION {
  ActionKind Kind = ActionKind::None;
  KEY_RECORD Key{};
  uint32_t Ticks = 0;    // Tenths of a second since the last tick action.
  CLICK_RECORD Click{};  // No reader produces clicks; a caller with a pointer makes the action itself.

  static TUI_ACTION ForKey(uint16_t ScanCode, char16_t Character);

  bool IsKey() const { return Kind == ActionKind::Key; }
  bool IsTick() const { return Kind == ActionKind::Tick; }
  bool IsClick() const { return Kind == ActionKind::Click; }

  // A lock key, or a record that carries only shift state.
  bool IsStateOnlyKey() const;

  // What the platform's key map or click map makes of the action.
  InputAction Meaning() const;
  InputAction KeyMeaning() const { return IsKey() ? Meaning() : InputAction::None; }

  // Consumes the action, so that nobody else acts on it.
  void ClearAction() { *this = {}; }
};

// Waits at most 50 ms for a key and drops any that are queued behind it. Also works above TPL_APPLICATION.
EFI_STATUS ReadKeyWithTimeout(KEY_RECORD& Key);

// The reader is the action that it last read: pass it to HandleAction.
class TuiActionReader : public TUI_ACTION {
 public:
  TuiActionReader();
  TuiActionReader(const TuiActionReader&) = delete;
  TuiActionReader& operator=(const TuiActionReader&) = delete;

  // An action stays until it is cleared. Ticks come before keys; EFI_UNSUPPORTED when there was neither.
  EFI_STATUS ReadAction();

  // Drops the previous action and reads the next; false when none came.
  bool ReadNextAction();

 private:
  std::atomic<uint32_t> mPendingTicks = 0;
  bool mTickedLast = false;
  Event mTimer;
};

// The reader that nested dialogs share; null while no dialog is open.
extern TuiActionReader* gActionReader;

// Gives a dialog the shared reader, which it creates for its own lifetime if there is none.
class SharedActionReader {
 public:
  SharedActionReader();
  ~SharedActionReader();

  TuiActionReader& operator*() const { return *mReader; }
  TuiActionReader* operator->() const { return mReader; }

 private:
  std::optional<TuiActionReader> mOwned;
  TuiActionReader* mReader;
};
