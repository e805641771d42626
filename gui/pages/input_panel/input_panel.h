// Hosts another driver's input panel in the setup's screen, through an output and a pointer of our own. Without such
// a driver every operation here does nothing visible. OpenInputPanel and the other operations that the controls use
// are declared in gui/toolkit/controls/page_services.h.
#pragma once

#include "platform/uefi/base.h"

// Finds the panel, hands it our output and pointer, and makes the window that shows it.
EFI_STATUS EnsureInputPanel();
void ShowInputPanel();
// For the page code: shows the panel, or hides it. A panel shown this way stays when an edit control lets go of it.
EFI_STATUS ToggleInputPanel();
// Whether the position lies on the panel itself, in which case its button belongs to the panel.
bool InputPanelHitTest(int32_t X, int32_t Y);
