// The commands on all edited values at once: discard, load defaults, save and exit. Where one asks first, it does so
// in a text-mode yes/no box; the graphical setup asks by itself and passes no box.
#pragma once

#include "engine/variables/cache.h"
#include "platform/protocols/message_box_data.h"

// Reloads every value from its store, and brings deleted options back.
void LoadPreviousValues(bool Ask);

// Never changes the language, the user defaults or a password.
void ApplyDefaultValues(const VARIABLE_CACHE& Defaults, const MESSAGE_BOX_DATA* Confirmation);

// False when declined, refused by a no-submit rule, or not wholly written.
bool SaveSetupChanges(const MESSAGE_BOX_DATA* Confirmation);
bool SaveChangesAndReset();

// True when the user agreed; the changes are then discarded.
bool ExitWithoutSaving();
