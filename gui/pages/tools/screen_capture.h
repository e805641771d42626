// F12: the screen as it is, saved as a 32-bit BMP in the root folder of a USB drive that the user picks. It works over
// any page and any dialog, which goes on as before.
#pragma once

#include "platform/uefi/pool.h"

// Rows are given top down, 4 bytes a pixel; the file holds them bottom up. Empty when memory runs out.
PoolBuffer BuildCaptureBmp(ByteSpan Pixels, uint32_t Width, uint32_t Height);

void HotKeyF12();
