// The input of every text-mode loop: keys and timer ticks, one action at a time.
#pragma once

#include <atomic>
#include <optional>

#include "engine/actions.h"
#include "platform/protocols/gui_pointer.h"
#include "platform/protocols/key_code.h"
#include "platform/uefi/event.h"

enum class ActionKind { None, Key, Tick, Click };

struct TUI_ACTION {
  ActionKind Kind = ActionKind::None;
  KEY_RECORD Key{};
  uint32_t Ticks = 0;    // Tenths of a second since the last tick action.
  CLICK_RECORD Click{};  // The cell under the pointer.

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

// The board's pointer over the text console, as clicks on cells: the right button when it goes down, the left one
// when it goes down and when it comes up again; a second click on the same cell soon after is a double click.
class TextPointer {
 public:
  TextPointer();
  ~TextPointer();
  TextPointer(const TextPointer&) = delete;
  TextPointer& operator=(const TextPointer&) = delete;

  // Takes one sample. Now is in tenths of a second.
  std::optional<CLICK_RECORD> ReadClick(uint32_t Now);

 private:
  GUI_POINTER_PROTOCOL* mProtocol = nullptr;
  bool mWokeIt = false;  // It slept before; it goes back to sleep with the reader.
  PointerButton mHeld = PointerButton::None;
  std::optional<CLICK_RECORD> mLastClick;
  uint32_t mLastClickTime = 0;
};

// The reader is the action that it last read: pass it to HandleAction.
class TuiActionReader : public TUI_ACTION {
 public:
  TuiActionReader();
  TuiActionReader(const TuiActionReader&) = delete;
  TuiActionReader& operator=(const TuiActionReader&) = delete;

  // An action stays until it is cleared. Ticks come before keys, keys before clicks; EFI_UNSUPPORTED when there was
  // none of them.
  EFI_STATUS ReadAction();

  // Drops the previous action and reads the next; false when none came.
  bool ReadNextAction();

 private:
  static void EFIAPI CountTick(EFI_EVENT, void* Reader);

  std::atomic<uint32_t> mPendingTicks = 0;
  std::atomic<uint32_t> mClock = 0;  // Tenths of a second since the reader was made.
  bool mTickedLast = false;
  TextPointer mPointer;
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
