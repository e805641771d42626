// The way into setup, from the POST flow and from other drivers' forms.
#pragma once

#include "platform/uefi/base.h"

/// Returns the status of the graphical setup.
EFI_STATUS EnterSetup();

/// Once in a boot: tells other drivers, asks for the setup password and selects setup's video mode.
void PrepareSetupEntry();

/// Writes the board's own version and year into the version line, in every language.
void PatchVersionStrings();
