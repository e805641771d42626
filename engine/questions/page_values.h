// The values of a whole page at once: its defaults, and the form-level save and discard that a driver may request.
#pragma once

#include "engine/forms/tables.h"

// Gives every question on the control's page its default of that id; the work of a reset button.
EFI_STATUS LoadPageDefaults(const CONTROL_RECORD& Control, uint16_t DefaultId);

// Both take in the pages that this page's submenus lead to, each once. They return the first failure.
// From the cache to the stores; every other byte of a store stays as stored.
EFI_STATUS SavePageVariables(size_t PageIndex);
// From the stores to the cache.
EFI_STATUS RestorePageVariables(size_t PageIndex);
