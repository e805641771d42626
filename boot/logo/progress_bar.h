// The progress bar that another driver may run on the logo screen.
#pragma once

#include "platform/uefi/base.h"

/// A bar stays invisible until the logo comes up. It needs at least one step.
EFI_STATUS EFIAPI StartPostProgressBar(size_t X, size_t Y, size_t Width, size_t Height, size_t Steps);
EFI_STATUS EFIAPI StepPostProgressBar();

/// The logo is up: shows the bar, if one was started, and advances it by a step.
void RevealPostProgressBar();
