// The keys that the board's on-screen keypad produces. The key-code driver hands them out among the keyboard's.
#pragma once

#include "platform/protocols/key_code.h"

namespace Board {

struct KEYPAD_KEYS_PROTOCOL {
  static constexpr EFI_GUID Guid = "2B6E4F1D-8C37-4A95-B0E2-6D19C7F3A584"_guid;

  // Reads the keypad's pointer first, so it must be called from the loop that waits for keys.
  EFI_STATUS(EFIAPI* ReadKey)(KEY_RECORD* Key);
};

}  // namespace Board
