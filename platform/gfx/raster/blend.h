// The inner loops: source-over for one row of premultiplied pixels. All of them round alike, so a pixel's value does
// not depend on which loop, or which part of a loop, wrote it.
#pragma once

#include <span>

#include "platform/gfx/color.h"

namespace Gfx {

void FillRow(std::span<Pixel> Row, Pixel Value);
void BlendRow(std::span<Pixel> Row, Pixel Source);
void BlendRow(std::span<Pixel> Row, Pixel Source, const uint8_t* Coverage);
void BlendRow(std::span<Pixel> Row, const Pixel* Source, uint8_t Alpha);
void BlendRow(std::span<Pixel> Row, const Pixel* Source, uint8_t Alpha, const uint8_t* Coverage);
// The same as BlendRow with that alpha, for a source whose every pixel is opaque.
void FadeOpaqueRow(std::span<Pixel> Row, const Pixel* Source, uint8_t Alpha);

// The product of two fractions of 255.
constexpr uint8_t MultiplyCoverage(uint8_t First, uint8_t Second) { return BlueOf(ScalePixel(First, Second)); }

}  // namespace Gfx
