// PNG files of every kind, through libpng.
#pragma once

#include "platform/gfx/codecs/image_decoder.h"

namespace Gfx {

class PngDecoder final : public ImageDecoder {
 public:
  static constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  ImageFormat getFormat() const override { return ImageFormat::Png; }

 private:
  bool onDecode(ByteSpan File, Bitmap& Picture) const override;
};

}  // namespace Gfx
