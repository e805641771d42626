#include "board/key_codes/key_codes.h"

#include <utility>

#include "board/common/keypad_keys.h"
#include "platform/protocols/key_code.h"
#include "platform/uefi/protocol.h"

namespace Board {
namespace {

EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* gKeyboard;

// The setup driver takes one key a poll and discards those queued behind it. An emulated poll can outlast a typist's
// next stroke, so the queue reads as empty once after every key, and type-ahead survives.
bool gKeyJustRead = false;

KEY_RECORD ToRecord(const EFI_KEY_DATA& Data) {
  KEY_RECORD Record{};
  Record.ScanCode = Data.Key.ScanCode;
  Record.UnicodeChar = Data.Key.UnicodeChar;
  Record.KeyShiftState = Data.KeyState.KeyShiftState;
  Record.KeyToggleState = Data.KeyState.KeyToggleState;
  // The shift key has done its work in choosing the character; '+' must not look like Shift with '+'.
  if (Record.UnicodeChar >= u' ') Record.KeyShiftState &= ~(EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED);
  return Record;
}

EFI_STATUS EFIAPI Reset(KEY_CODE_PROTOCOL*, BOOLEAN Extended) {
  gKeyJustRead = false;
  return gKeyboard->Reset(gKeyboard, Extended);
}

EFI_STATUS EFIAPI ReadKey(KEY_CODE_PROTOCOL*, KEY_RECORD* Key) {
  if (!Key) return EFI_INVALID_PARAMETER;
  if (std::exchange(gKeyJustRead, false)) return EFI_NOT_READY;
  // The on-screen keypad types too, when there is one.
  auto* Keypad = LocateProtocol<KEYPAD_KEYS_PROTOCOL>();
  if (!Keypad || EFI_ERROR(Keypad->ReadKey(Key))) {
    EFI_KEY_DATA Data{};
    if (const EFI_STATUS Status = gKeyboard->ReadKeyStrokeEx(gKeyboard, &Data); EFI_ERROR(Status)) return Status;
    *Key = ToRecord(Data);
  }
  gKeyJustRead = true;
  return EFI_SUCCESS;
}

KEY_CODE_PROTOCOL gKeyCodes{Reset, ReadKey, nullptr};

}  // namespace

EFI_STATUS KeyCodesEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  gKeyboard = HandleProtocol<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(gST->ConsoleInHandle);
  if (!gKeyboard) return EFI_NOT_FOUND;
  gKeyCodes.WaitForKey = gKeyboard->WaitForKeyEx;
  return InstallProtocol(gST->ConsoleInHandle, gKeyCodes);
}

}  // namespace Board
