// The Form Browser2 protocol: other drivers show their forms in our setup, and reach their stores' edited values from
// inside a callback.
#pragma once

#include "platform/uefi/hii/hii.h"

extern EFI_FORM_BROWSER2_PROTOCOL gFormBrowser;

// Removes the browser that another driver installed earlier, so that ours is the one that is found.
void ReplaceFormBrowser();
