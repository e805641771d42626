// Baseline JPEG (ITU-T T.81) as logos use it: YCbCr in one interleaved scan, sampled 4:4:4 or 4:2:0. Each component
// uses the quantisation table that the frame gives it and the Huffman tables that the scan gives it. Integer arithmetic
// only.
#pragma once

#include <array>
#include <optional>

#include "platform/gfx/codecs/image_decoder.h"

namespace Gfx {

inline constexpr size_t JpegBlockSide = 8;
inline constexpr size_t JpegBlockSize = JpegBlockSide * JpegBlockSide;
inline constexpr size_t JpegMaxCodeLength = 16;

// The byte after a marker's prefix.
namespace JpegMarker {
inline constexpr uint8_t Prefix = 0xFF;
inline constexpr uint8_t Stuffing = 0x00;
inline constexpr uint8_t BaselineFrame = 0xC0;
inline constexpr uint8_t HuffmanTables = 0xC4;
inline constexpr uint8_t FirstRestart = 0xD0;
inline constexpr uint8_t LastRestart = 0xD7;
inline constexpr uint8_t StartOfImage = 0xD8;
inline constexpr uint8_t EndOfImage = 0xD9;
inline constexpr uint8_t StartOfScan = 0xDA;
inline constexpr uint8_t QuantisationTables = 0xDB;
inline constexpr uint8_t RestartInterval = 0xDD;
inline constexpr uint8_t FirstApplication = 0xE0;
inline constexpr uint8_t ColourTransform = 0xEE;  // an application segment that tells how the components are coded
inline constexpr uint8_t Comment = 0xFE;
}  // namespace JpegMarker

struct JpegHuffmanTable {
  // The codes of one length are consecutive numbers.
  struct Codes {
    uint32_t First = 0;
    ByteSpan Symbols{};
  };

  std::array<Codes, JpegMaxCodeLength> ByLength;
};

inline constexpr size_t JpegComponentCount = 3;  // Y, Cb, Cr
inline constexpr size_t JpegQuantisationSlots = 4;
inline constexpr size_t JpegHuffmanSlots = 2;  // of each class, in a baseline file

// Which of the file's tables one component uses.
struct JpegComponent {
  uint8_t Quantisation = 0;
  uint8_t Dc = 0;
  uint8_t Ac = 0;
};

// The headers of a file that has everything that decoding needs: every table that a component selects is there.
struct JpegImage {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t LumaBlocksAcross = 0;  // in one minimum coded unit: 1 or 2
  uint16_t RestartInterval = 0;
  std::array<ByteSpan, JpegQuantisationSlots> Quantisation;  // each in zig-zag order
  std::array<std::optional<JpegHuffmanTable>, JpegHuffmanSlots> Dc;
  std::array<std::optional<JpegHuffmanTable>, JpegHuffmanSlots> Ac;
  std::array<JpegComponent, JpegComponentCount> Components;
  ByteSpan Scan;  // the entropy-coded data, and the rest of the file

  uint32_t UnitSide() const { return LumaBlocksAcross * JpegBlockSide; }
  // A unit is square: one block, or two by two.
  size_t LumaBlocksPerUnit() const { return size_t{LumaBlocksAcross} * LumaBlocksAcross; }
};

enum class JpegFrontEnd {
  Blit,     // refuses segments that it does not know
  Toolkit,  // passes over them, but wants a complete JFIF file without restart intervals
};

std::optional<JpegImage> JpegParseHeaders(ByteSpan File, JpegFrontEnd FrontEnd);
// Writes Width x Height pixels, each with the given fourth byte. Fails when the coded data is corrupt or cut short.
bool JpegDecodeImage(const JpegImage& Image, uint8_t Alpha, std::span<Pixel> Output);

class CJpegDecoder final : public ImageDecoder {
 public:
  static constexpr uint8_t Signature[] = {JpegMarker::Prefix, JpegMarker::StartOfImage, JpegMarker::Prefix};

  ImageFormat getFormat() const override { return ImageFormat::Jpeg; }

 private:
  bool onDecode(ByteSpan File, Bitmap& Picture) const override;
};

}  // namespace Gfx
