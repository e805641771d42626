// Turns BMP and JPEG files into pixels for the graphics output's Blt, as the POST screen needs them.
#pragma once

#include <span>

#include "platform/uefi/base.h"
#include "platform/uefi/pool.h"

namespace Gfx {

struct BltImage {
  // Blit pixels (blue, green, red, 0) in top-down rows without padding. A buffer that is already here is reused.
  PoolBuffer Buffer;
  uint32_t Width = 0;
  uint32_t Height = 0;

  // The bytes that the picture takes.
  size_t ByteSize() const { return size_t{Width} * Height * sizeof(uint32_t); }
  std::span<uint32_t> Pixels() { return {reinterpret_cast<uint32_t*>(Buffer.data()), size_t{Width} * Height}; }
};

// Both return:
//   EFI_UNSUPPORTED       the file is malformed, truncated, of another kind, empty, or has 2^30 pixels or more
//   EFI_BUFFER_TOO_SMALL  the caller's buffer is smaller than Image.ByteSize(), which is now set
//   EFI_OUT_OF_RESOURCES  no memory
// A failure frees what the call allocated, and never the caller's buffer.

// Uncompressed and bottom-up, with 1, 4, 8, 24 or 32 bits to the pixel.
EFI_STATUS ConvertBmpToBlt(ByteSpan File, BltImage& Image);
// Baseline YCbCr, sampled 4:4:4 or 4:2:0.
EFI_STATUS ConvertJpegToBlt(ByteSpan File, BltImage& Image);

}  // namespace Gfx
