// The off-screen picture behind a view's cache or layer, with what the compositor wants to know about it.
#pragma once

#include "platform/gfx/bitmap.h"

class CBitmapCanvas {
 public:
  // Transparent; and empty if there is no memory for it.
  CBitmapCanvas(int32_t Width, int32_t Height);

  // After drawing: finds the ink, and whether the bitmap is opaque, unless the caller knows that it is.
  void Survey(bool KnownOpaque);

  Gfx::Bitmap Bitmap;
  Gfx::IntRect Ink;  // All pixels outside are transparent.
};
