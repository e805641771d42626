// Saving: the variable cache goes back to the stores.
#pragma once

#include "platform/uefi/base.h"

// Writes every variable, changed or not. EFI_ABORTED when a no-submit rule holds and nothing was written; otherwise the
// first failure that lost an edit. Either way the user has been told, the edits are still cached, and the caller
// should stay in setup.
EFI_STATUS CommitSetupChanges();
