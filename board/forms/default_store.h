// The stores that the board creates, so that nobody ever finds one missing or short.
#pragma once

#include "platform/uefi/variable.h"

namespace Board {

struct DefaultStore {
  NvramVariable Variable;
  ByteSpan Defaults;
  uint32_t Signature;  // Of the layout; it changes when settings are added or moved.
  bool Routed;
};

// Creates the stores that are missing. One that an older firmware laid out differently gets its defaults again, and so
// does one that is damaged: of another size, or a password record that the firmware cannot have written.
void CreateDefaultStores(std::span<const DefaultStore> Stores);

}  // namespace Board
