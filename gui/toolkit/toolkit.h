// Starting and stopping the toolkit, once for each run of the graphical setup.
#pragma once

#include "platform/protocols/gui_pointer.h"

struct EFI_GRAPHICS_OUTPUT_PROTOCOL;

// Takes over the display in its present mode and the pointer, opens the image package, loads the fonts, and builds the
// desktop with the main content view, the tooltip and the cursor. Fails only when there is no memory for a back buffer.
EFI_STATUS StartToolkit(EFI_GRAPHICS_OUTPUT_PROTOCOL& Output, GUI_POINTER_PROTOCOL& Pointer);

// Destroys every view, and undoes all the rest. The display is left black.
void StopToolkit();
