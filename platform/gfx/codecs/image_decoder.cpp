/*
 * Matches the stream's first bytes against each registered signature, then loads the whole stream
 * into one pool buffer and passes it to the chosen decoder's onDecode. That buffer is released
 * when Decode returns, so a decoder must leave nothing in the picture that points into it.
 */
#include "platform/gfx/codecs/image_decoder.h"

#include "platform/gfx/codecs/bmp.h"
#include "platform/gfx/codecs/jpeg.h"
#include "platform/gfx/codecs/png.h"

namespace Gfx {
namespace {

template <typename Decoder>
std::unique_ptr<ImageDecoder> CreateOnSignature(Stream& Source) {
  uint8_t Head[sizeof(Decoder::Signature)];
  const bool Matches = Source.Read(Head) && std::ranges::equal(Head, Decoder::Signature);
  Source.Rewind();
  return Matches ? std::make_unique<Decoder>() : nullptr;
}

constexpr std::array Registry{CreateOnSignature<PngDecoder>, CreateOnSignature<BmpDecoder>,
                              CreateOnSignature<CJpegDecoder>};

}  // namespace

bool ImageDecoder::Decode(Stream& Source, Bitmap& Picture) const {
  const PoolBuffer File = Source.Length() <= MaxImageFileSize ? PoolBuffer::Allocate(Source.Length()) : PoolBuffer{};
  if (File && Source.Rewind() && Source.Read(File.Span()) && onDecode(File.Span(), Picture)) return true;
  // onDecode may fail after it has allocated the picture and filled some rows, so those are
  // dropped here.
  Picture = {};
  return false;
}

bool ImageDecoder::AllocatePicture(Bitmap& Picture, uint32_t Width, uint32_t Height) {
  // Widening comes before the multiplication: in 32 bits, 65536 x 65536 would wrap to 0 and pass
  // the cap.
  return uint64_t{Width} * Height <= MaxImagePixels &&
         Picture.Allocate(static_cast<int>(Width), static_cast<int>(Height));
}

std::unique_ptr<ImageDecoder> CreateImageDecoder(Stream& Source) {
  for (const auto Create : Registry) {
    if (std::unique_ptr<ImageDecoder> Decoder = Create(Source)) return Decoder;
  }
  return std::make_unique<BmpDecoder>();
}

std::unique_ptr<Bitmap> DecodeImage(Stream& Source) {
  auto Picture = std::make_unique<Bitmap>();
  return CreateImageDecoder(Source)->Decode(Source, *Picture) ? std::move(Picture) : nullptr;
}

}  // namespace Gfx
