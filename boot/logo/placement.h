// Scaling a picture and putting it on the screen.
#pragma once

#include <optional>

#include "boot/logo/graphics_modes.h"
#include "platform/protocols/post_manager.h"

/// Pixels that someone else owns, in top-down rows without padding.
struct PixelView {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Pixels;
  Resolution Size;

  static PixelView Of(const PoolBuffer& Buffer, Resolution Size) {
    return {reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(Buffer.data()), Size};
  }
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Row(size_t Y) const { return Pixels + Y * Size.Width; }
};

struct ScreenRect {
  size_t X = 0;
  size_t Y = 0;
  size_t Width = 0;
  size_t Height = 0;

  bool operator==(const ScreenRect&) const = default;
};

/// While recording, the bounds grow to take in every picture that is placed.
inline bool gLogoRecording = false;
inline std::optional<ScreenRect> gLogoBounds;

/// The top of a picture whose middle lies on the golden section of the screen, where a logo looks centred.
intptr_t OpticalCentreTop(size_t ScreenHeight, size_t ImageHeight);

/// The largest size of the same shape within 40 % of the screen; at least one pixel each way.
Resolution FitLogoSize(Resolution Image, Resolution Screen);

void ScaleImageBilinear(PixelView Source, PixelView Destination);

/// Draws the part of the picture that lies on the screen.
void PlaceImage(PixelView Image, Placement Where, intptr_t X, intptr_t Y);
