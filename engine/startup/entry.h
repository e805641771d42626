// The driver's start-up, and the clean-up after each run of setup.
#pragma once

#include "platform/uefi/services.h"

// Carries the post-manager, Form Browser2 and logo-table protocols.
inline EFI_HANDLE gPostManagerHandle = nullptr;

// On failure nothing stays registered, since the firmware then unloads the image.
EFI_STATUS SetupEngineEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);

// Closes the forms, drops the variable cache and the parsed tables, and clears the console. Returns Status.
EFI_STATUS CleanupSetupEngine(EFI_STATUS Status);
