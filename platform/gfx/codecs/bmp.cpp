#include "platform/gfx/codecs/bmp.h"

#include <algorithm>
#include <array>

#include "platform/uefi/formats/bytes.h"

namespace Gfx {
namespace {

constexpr uint64_t FileHeaderSize = 14;
constexpr uint64_t MinInfoHeaderSize = 40;
constexpr uint32_t Uncompressed = 0;
constexpr uint16_t Depths[] = {1, 4, 8, 24, 32};
constexpr uint16_t DeepestIndexed = 8;
constexpr size_t PaletteEntrySize = 4;

// The blue, green and red bytes of a pixel; null when its index is beyond the palette.
const uint8_t* ChannelsOf(const BmpImage& Image, const uint8_t* Row, size_t X) {
  const size_t Bit = X * Image.BitsPerPixel;
  if (Image.BitsPerPixel > DeepestIndexed) return Row + Bit / 8;
  const size_t Index = Row[Bit / 8] >> (8 - Image.BitsPerPixel - Bit % 8) & ((1 << Image.BitsPerPixel) - 1);
  return Index < Image.Palette.size() / PaletteEntrySize ? &Image.Palette[Index * PaletteEntrySize] : nullptr;
}

// A logo's usual kind, one byte per pixel: each colour of the palette is converted once rather than at each pixel.
bool DecodeByteIndexed(const BmpImage& Image, uint8_t Alpha, std::span<Pixel>::iterator Next) {
  std::array<Pixel, 1 << DeepestIndexed> Colours{};
  const size_t ColourCount = std::min(Image.Palette.size() / PaletteEntrySize, Colours.size());
  for (size_t Index = 0; Index < ColourCount; ++Index) {
    const uint8_t* Channels = &Image.Palette[Index * PaletteEntrySize];
    Colours[Index] = Argb(Alpha, Channels[2], Channels[1], Channels[0]);
  }
  for (size_t Y = Image.Height; Y-- > 0;) {
    for (const uint8_t Index : Image.Rows.subspan(Y * Image.RowBytes, Image.Width)) {
      if (Index >= ColourCount) return false;
      *Next++ = Colours[Index];
    }
  }
  return true;
}

}  // namespace

std::optional<BmpImage> ParseBmp(ByteSpan File) {
  ByteReader In{File};
  if (!std::ranges::equal(In.Bytes(sizeof(BmpDecoder::Signature)), BmpDecoder::Signature)) return std::nullopt;
  In.Skip(2 * sizeof(uint32_t));  // the file's size, which writers get wrong, and a reserved field
  const uint64_t RowsOffset = In.U32();
  const uint64_t PaletteOffset = FileHeaderSize + In.U32();
  BmpImage Image{.Width = In.U32(), .Height = In.U32()};
  In.Skip(sizeof(uint16_t));  // planes
  Image.BitsPerPixel = In.U16();
  if (In.U32() != Uncompressed || std::ranges::count(Depths, Image.BitsPerPixel) == 0) return std::nullopt;
  if (PaletteOffset < FileHeaderSize + MinInfoHeaderSize || RowsOffset < PaletteOffset) return std::nullopt;
  // The negative height of a top-down file reads as a huge one.
  if (!IsConvertibleSize(Image.Width, Image.Height)) return std::nullopt;

  Image.RowBytes = (uint64_t{Image.Width} * Image.BitsPerPixel + 31) / 32 * sizeof(uint32_t);
  In.Seek(PaletteOffset);
  Image.Palette = In.Bytes(RowsOffset - PaletteOffset);
  Image.Rows = In.Bytes(Image.RowBytes * Image.Height);
  return In.Ok() ? std::optional{Image} : std::nullopt;
}

bool DecodeBmp(const BmpImage& Image, uint8_t Alpha, std::span<Pixel> Output) {
  auto Next = Output.begin();
  if (Image.BitsPerPixel == DeepestIndexed) return DecodeByteIndexed(Image, Alpha, Next);
  for (size_t Y = Image.Height; Y-- > 0;) {
    const uint8_t* const Row = &Image.Rows[Y * Image.RowBytes];
    for (size_t X = 0; X < Image.Width; ++X) {
      const uint8_t* const Channels = ChannelsOf(Image, Row, X);
      if (!Channels) return false;
      *Next++ = Argb(Alpha, Channels[2], Channels[1], Channels[0]);
    }
  }
  return true;
}

bool BmpDecoder::onDecode(ByteSpan File, Bitmap& Picture) const {
  const std::optional<BmpImage> Image = ParseBmp(File);
  if (!Image || !AllocatePicture(Picture, Image->Width, Image->Height)) return false;
  Picture.SetOpaque(true);
  return DecodeBmp(*Image, OpaqueAlpha, Picture.Pixels());
}

}  // namespace Gfx
