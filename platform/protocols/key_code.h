// The board's keyboard protocol on the console-input handle: keys together with their shift and toggle state. The
// POST hot keys, the password prompts and every dialog read keys from it; without it, no dialog can be answered.
//
// ReadKey gives EFI_SUCCESS and the oldest key not yet read, or EFI_NOT_READY when there is none: any other status
// also counts as no key, and a record that IsStateOnly() is passed over. WaitForKey is signalled while a key waits.
// Reset empties the queue.
#pragma once

#include "platform/uefi/devices/console.h"

struct KEY_RECORD {
  uint16_t ScanCode;
  char16_t UnicodeChar;
  uint32_t KeyShiftState;
  uint8_t KeyToggleState;
  uint8_t Padding[3];
  uint32_t EfiKey;     // The key's position as an EFI_KEY; 0 when the board does not know it.
  uint32_t BoardData;  // The board's own; the driver passes it over.

  // A report of a changed shift or toggle state, with no key in it.
  constexpr bool IsStateOnly() const {
    return (KeyToggleState & EFI_KEY_STATE_EXPOSED) != 0 && ScanCode == 0 && UnicodeChar == 0;
  }
};
static_assert(sizeof(KEY_RECORD) == 20 && offsetof(KEY_RECORD, EfiKey) == 12);

struct KEY_CODE_PROTOCOL {
  static constexpr EFI_GUID Guid = "0ADFB62D-FF74-484C-8944-F85C4BEA87A8"_guid;
  EFI_STATUS(EFIAPI* Reset)(KEY_CODE_PROTOCOL* This, BOOLEAN Extended);
  EFI_STATUS(EFIAPI* ReadKey)(KEY_CODE_PROTOCOL* This, KEY_RECORD* Key);
  EFI_EVENT WaitForKey;
};

// A wanted state with both keys of a modifier pair accepts either of them; one of 0 accepts no modifier at all.
constexpr bool IsShiftStateMatch(uint32_t Typed, uint32_t Wanted) {
  constexpr uint32_t Pairs[] = {
      EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED, EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED,
      EFI_LEFT_ALT_PRESSED | EFI_RIGHT_ALT_PRESSED, EFI_LEFT_LOGO_PRESSED | EFI_RIGHT_LOGO_PRESSED};
  for (const uint32_t Pair : Pairs) {
    if ((Wanted & Pair) == Pair && (Typed & Pair) != 0) Typed |= Pair;
  }
  return (Typed | EFI_SHIFT_STATE_VALID) == (Wanted | EFI_SHIFT_STATE_VALID);
}
