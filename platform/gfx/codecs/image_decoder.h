// Turns PNG, BMP and JPEG files into bitmaps. The files may come from any disk, so nothing in them is trusted.
#pragma once

#include <memory>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/stream.h"

namespace Gfx {

// Larger files and pictures are refused before anything is allocated for them.
inline constexpr size_t MaxImageFileSize = 32 << 20;
inline constexpr uint64_t MaxImagePixels = uint64_t{4096} * 4096;

// The looser limit that the parsers set, and that holds for conversions to blit pixels.
constexpr bool IsConvertibleSize(uint64_t Width, uint64_t Height) {
  return Width > 0 && Height > 0 && Width * Height < uint64_t{1} << 30;
}

enum class ImageFormat { Png, Bmp, Jpeg };

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;

  virtual ImageFormat getFormat() const = 0;
  // Decodes the whole stream, and marks the bitmap opaque when it is. On failure the bitmap is left empty.
  bool Decode(Stream& Source, Bitmap& Picture) const;

 protected:
  virtual bool onDecode(ByteSpan File, Bitmap& Picture) const = 0;
  // For onDecode: allocates the bitmap unless the size is 0 or above the cap.
  static bool AllocatePicture(Bitmap& Picture, uint32_t Width, uint32_t Height);
};

// Chooses by the first bytes and rewinds. Data of no known kind gets the BMP decoder, which then refuses it.
std::unique_ptr<ImageDecoder> CreateImageDecoder(Stream& Source);

// Chooses the decoder and runs it. Null on failure.
std::unique_ptr<Bitmap> DecodeImage(Stream& Source);

}  // namespace Gfx
