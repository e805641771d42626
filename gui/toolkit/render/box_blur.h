// The blur that turns what lies behind a view into frosted glass.
#pragma once

#include "platform/gfx/bitmap.h"

// Averages each pixel with the ten on either side, then above and below; edge pixels repeat. The result is opaque.
void BoxBlurPixels(Gfx::Bitmap& Picture);
