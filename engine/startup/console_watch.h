// Waits for the console protocols, and starts the POST screen and its hot keys once they have arrived.
#pragma once

#include "platform/uefi/base.h"

// On failure nothing stays registered.
EFI_STATUS RegisterConsoleNotifications();

// Handles the protocols that were there before the registration.
void HandlePresentConsoles();
