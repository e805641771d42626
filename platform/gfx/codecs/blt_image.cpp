#include "platform/gfx/codecs/blt_image.h"

#include "platform/gfx/codecs/bmp.h"
#include "platform/gfx/codecs/jpeg.h"

namespace Gfx {
namespace {

constexpr uint8_t ReservedByte = 0;

template <typename Parsed>
EFI_STATUS Convert(const std::optional<Parsed>& File, bool (*Decode)(const Parsed&, uint8_t, std::span<Pixel>),
                   BltImage& Image) {
  if (!File) return EFI_UNSUPPORTED;
  Image.Width = File->Width;
  Image.Height = File->Height;
  const bool IsCallersBuffer = !Image.Buffer.empty();
  if (!IsCallersBuffer) Image.Buffer = PoolBuffer::Allocate(Image.ByteSize());
  if (Image.Buffer.size() < Image.ByteSize()) return IsCallersBuffer ? EFI_BUFFER_TOO_SMALL : EFI_OUT_OF_RESOURCES;
  if (Decode(*File, ReservedByte, Image.Pixels())) return EFI_SUCCESS;
  if (!IsCallersBuffer) Image = {};
  return EFI_UNSUPPORTED;
}

}  // namespace

EFI_STATUS ConvertBmpToBlt(ByteSpan File, BltImage& Image) { return Convert(ParseBmp(File), DecodeBmp, Image); }

EFI_STATUS ConvertJpegToBlt(ByteSpan File, BltImage& Image) {
  return Convert(JpegParseHeaders(File, JpegFrontEnd::Blit), JpegDecodeImage, Image);
}

}  // namespace Gfx
