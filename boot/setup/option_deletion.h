// Deleting boot and driver options in setup. Like any edit, a deletion reaches NVRAM with the next save, and
// discarding the changes undoes it.
#pragma once

#include "platform/uefi/base.h"

// Both report their success in a message box. A legacy group cannot be deleted.
void DeleteBootOption(uint16_t Number);
void DeleteDriverOption(uint16_t Number);

// Puts the options back into their lists.
void UndoOptionDeletions();
