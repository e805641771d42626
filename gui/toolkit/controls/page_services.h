// What the controls need from the pages, which define these functions.
#pragma once

#include "platform/uefi/base.h"

enum class INPUT_PANEL_MODE : uint32_t { Default, Decimal, Hexadecimal, Text };

// The board's on-screen keyboard. Closing only hides a panel that was opened this way.
EFI_STATUS OpenInputPanel(INPUT_PANEL_MODE Mode);
EFI_STATUS CloseInputPanel();
// Whether the pointer was last pressed on the panel's window.
bool IsInputPanelPressed();

// Runs the "Invalid Input Range" box, then shows the page again with the focus on the field that has this user data.
void ShowInputRangeError(void* UserData);
// Shows the warning that a note has too many lines.
void ShowLineLimitWarning();
// Whether the password field that has this user data hands its text over on Enter. Other password fields only report
// key by key.
bool WantsPasswordText(void* UserData);
