// Uncompressed, bottom-up Windows bitmaps.
#pragma once

#include <optional>

#include "platform/gfx/codecs/image_decoder.h"

namespace Gfx {

// A file whose palette and rows are known to lie inside it.
struct BmpImage {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint16_t BitsPerPixel = 0;
  size_t RowBytes = 0;
  ByteSpan Palette{};
  ByteSpan Rows{};
};

std::optional<BmpImage> ParseBmp(ByteSpan File);
// Writes Width x Height pixels, top row first, each with the given fourth byte. Fails on an index beyond the palette.
bool DecodeBmp(const BmpImage& Image, uint8_t Alpha, std::span<Pixel> Output);

class BmpDecoder final : public ImageDecoder {
 public:
  static constexpr uint8_t Signature[] = {'B', 'M'};

  ImageFormat getFormat() const override { return ImageFormat::Bmp; }

 private:
  bool onDecode(ByteSpan File, Bitmap& Picture) const override;
};

}  // namespace Gfx
