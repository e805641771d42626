// This platform's hook entries for the driver's start and for POST.
#pragma once

#include "platform/uefi/base.h"

/// Also takes up an operating system's request to boot into setup.
void InitPostMessageWindow();

/// Resets the machine if a board driver has asked for that.
void HonourPendingReset();

/// Tells other drivers, now or as soon as there is a keyboard, that they can talk to the user.
void SignalConsoleInReady();

void PollPlatformKeys(EFI_EVENT Timer, void* Context);
