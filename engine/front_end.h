// What the engine tells the two front ends. Each function does nothing while its front end is not running.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/uefi/base.h"

// Defined under tui/.

void AllocateTextScreenBuffers();
// Ends the loop of the text-mode setup application.
void CloseTextSetup();
void OnTextSetupLanguageChanged();
// A driver's refresh event changed a value on that page.
void OnTextSetupPageRefreshed(size_t PageIndex);

// Defined under gui/pages/.

// A form set was parsed at run time: pages that kept their index hold new controls.
void RebindPageNodes();
void BuildPageBodies(size_t FirstPageIndex, size_t EndPageIndex);
// The page's form set is being removed. Its record still has its handle and its questions during this call.
void DropPageBody(size_t PageIndex);
void OpenPageByIndex(size_t PageIndex);
// A driver wrote on the text console, which lies over the graphical screen: all of the screen is drawn again.
void RedrawWholeScreen();
