// What POST and the boot manager need of the graphical setup, which lies above them and defines these.
#pragma once

#include "platform/uefi/base.h"

/// Runs setup until the user leaves it. EFI_NOT_FOUND without a graphics screen or a pointer.
EFI_STATUS RunGraphicalSetup();

/// Switches the graphical setup's screen to its first mode that is 1024 pixels wide.
void SelectSetupGraphicsMode();

void ConfirmSaveAndExit();
void ConfirmExitWithoutSaving();
void ConfirmResetWithoutSaving();

/// Goes up to the parent page, or offers to exit when there is none.
void LeaveCurrentPage();
