// The few boxes that the engine itself puts on the screen. They go through the post manager, so they take the look of
// whichever front end is running.
#pragma once

#include <string>

#include "platform/uefi/base.h"

// Waits for Ok. False when there is no post manager to show it.
bool ShowEngineMessage(EFI_STRING_ID Title, const std::u16string& Message);
// Asks Yes or No. False for No, and when there is no post manager to ask.
bool AskEngineQuestion(EFI_STRING_ID Title, const std::u16string& Message);

// Warns that a table has grown beyond its limit, and returns at once.
void ShowUnrecoverableError(const char16_t* Message);
