// The POST screen: the logo in quiet boot, else a small logo above the message window. InitializePostScreen and
// StartPostHotKeyPolling, which the engine calls when the consoles arrive, are declared in engine/boot_manager.h.
#pragma once

#include <optional>

#include "boot/logo/graphics_modes.h"
#include "platform/protocols/console_control.h"

void DrawPostTextScreen();

/// Stops the machine for good. The keyboard stays alive, so that Ctrl+Alt+Del still works. This may run where waiting
/// for an event is refused.
[[noreturn]] void StopSystem(const char* TraceLine);

/// Erases the logo, and tells the operating system that it is gone.
void EraseLogo();

EFI_STATUS EFIAPI SwitchToPostScreen();

/// Does nothing on a board without console control.
void SetConsoleMode(EFI_CONSOLE_CONTROL_SCREEN_MODE Mode);

/// Makes the text screen as large as the console's current mode; 80 x 24 when the console cannot tell.
void AdoptConsoleSize();

/// Around a prompt during POST. Only the logo needs saving: the text screen is drawn afresh.
std::optional<ScreenCopy> SaveGraphicsScreen();
void RestoreGraphicsScreen(const std::optional<ScreenCopy>& Saved);
