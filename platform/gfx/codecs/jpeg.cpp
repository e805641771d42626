#include "platform/gfx/codecs/jpeg.h"

#include "platform/uefi/formats/bytes.h"

namespace Gfx {
namespace {

// Samples are kept in sixteenths of a level from the dequantised coefficients to the colour conversion, which alone
// rounds to whole levels. In whole levels the transform's steps leave samples up to 3 levels off, and rounding the
// components before the conversion alone leaves pixels 3 levels off once the chroma factors have scaled it.
constexpr int SampleFractionBits = 4;
constexpr int SampleUnit = 1 << SampleFractionBits;

using Block = std::array<int32_t, JpegBlockSize>;

// T.81, Figure A.6.
constexpr uint8_t ZigZag[JpegBlockSize] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                           12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                           35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                           58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
constexpr uint8_t EndOfBlock = 0;
constexpr int LumaLevelShift = 128 * SampleUnit;
constexpr int LowestSample = INT8_MIN * SampleUnit;
constexpr int HighestSample = INT8_MAX * SampleUnit;

// Factors are in 14-bit fixed point. Every step rounds: truncation would pull every sample down.
constexpr int FractionBits = 14;
constexpr int32_t Times(int64_t Value, int Factor) {
  return static_cast<int32_t>((Value * Factor + (1 << (FractionBits - 1))) >> FractionBits);
}
constexpr int32_t Half(int32_t Value) { return (Value + 1) >> 1; }

// The entropy-coded data. Once it has failed it yields zeros.
class BitReader {
 public:
  explicit BitReader(ByteSpan Scan) : mIn(Scan) {}

  bool Ok() const { return mIn.Ok(); }
  void Fail() { mIn.Fail(); }

  uint32_t JpegReadBit() {
    if (mBitsLeft == 0) {
      mByte = NextByte();
      mBitsLeft = 8;
    }
    return mByte >> --mBitsLeft & 1;
  }

  bool SkipRestartMarker() {
    ByteReader Ahead = mIn;
    if (Ahead.U8() != JpegMarker::Prefix) return false;
    const uint8_t Marker = Ahead.U8();
    if (Marker < JpegMarker::FirstRestart || Marker > JpegMarker::LastRestart) return false;
    mIn = Ahead;
    mBitsLeft = 0;
    return true;
  }

 private:
  uint8_t NextByte() {
    const uint8_t Byte = mIn.U8();
    if (Byte != JpegMarker::Prefix) return Byte;
    const uint8_t Marker = mIn.U8();
    if (Marker == JpegMarker::Stuffing) return Byte;
    if (Marker == JpegMarker::EndOfImage) Fail();
    return mIn.U8();
  }

  ByteReader mIn;
  uint8_t mByte = 0;
  int mBitsLeft = 0;
};

struct Coefficient {
  uint8_t Symbol = EndOfBlock;  // zeros to skip in the upper half, the value's size in the lower
  int Value = 0;
};

Coefficient JpegDecodeHuffman(BitReader& Bits, const JpegHuffmanTable& Table) {
  uint32_t Code = 0;
  for (const auto& [First, Symbols] : Table.ByLength) {
    Code = Code << 1 | Bits.JpegReadBit();
    if (Code - First >= Symbols.size()) continue;

    const uint8_t Symbol = Symbols[Code - First];
    const int Size = Symbol & 0x0F;
    int Value = 0;
    for (int Bit = 0; Bit < Size; ++Bit) Value = Value << 1 | static_cast<int>(Bits.JpegReadBit());
    // T.81's EXTEND: the lower half of the range stands for the negative values.
    const int Range = 1 << Size;
    return {Symbol, Value < Range / 2 ? Value - (Range - 1) : Value};
  }
  Bits.Fail();
  return {};
}

// The inverse DCT of eight values, in place.
void JpegIdct8(int32_t* Values, size_t Stride) {
  constexpr int Cos4 = 11585;                               // cos(pi/4)
  constexpr int RootSin2 = 8867;                            // sqrt(2) sin(pi/8)
  constexpr int RootCos2 = 21407;                           // sqrt(2) cos(pi/8)
  constexpr int HalfSecant[] = {8352, 9852, 14745, 41990};  // 1 / (2 cos(k pi/16)) for k = 1, 3, 5, 7
  const auto X = [&](size_t Index) -> int32_t& { return Values[Index * Stride]; };

  // Logos are mostly flat, and a lone first value comes out the same in all eight places.
  if ((X(1) | X(2) | X(3) | X(4) | X(5) | X(6) | X(7)) == 0) {
    const int32_t Flat = Half(Times(X(0), Cos4));
    for (size_t Index = 0; Index < JpegBlockSide; ++Index) X(Index) = Flat;
    return;
  }

  const int A = Times(X(0), Cos4) + Times(X(4), Cos4);
  const int B = Times(X(0), Cos4) - Times(X(4), Cos4);
  const int S26 = Times(X(2) + X(6), Cos4);
  const int C = Times(X(2) + S26, RootSin2);
  const int F = Times(X(2) - S26, RootCos2);
  const int Even[] = {A + C, B + F, B - F, A - C};

  const int S35 = Times(X(3) + X(5), Cos4);
  const int S = Times(X(1) + X(3) + X(5) + X(7), Cos4);
  const int D = Times(X(1) + X(3) + S, RootSin2);
  const int G = Times(X(1) + X(3) - S, RootCos2);
  const int Odd[] = {X(1) + S35 + D, X(1) - S35 + G, X(1) - S35 - G, X(1) + S35 - D};

  for (size_t Index = 0; Index < std::size(Even); ++Index) {
    const int Scaled = Times(Odd[Index], HalfSecant[Index]);
    X(Index) = Half(Even[Index] + Scaled);
    X(JpegBlockSide - 1 - Index) = Half(Even[Index] - Scaled);
  }
}

// Gives samples centred on 0, in sixteenths of a level.
void JpegDecodeBlock(BitReader& Bits, const JpegImage& Image, const JpegComponent& Component, int16_t& Predictor,
                     Block& Samples) {
  Samples.fill(0);
  const ByteSpan Quantisation = Image.Quantisation[Component.Quantisation];
  const auto Store = [&](size_t Position, int Value) {
    const auto Coefficient = static_cast<int16_t>(Value * Quantisation[Position]);
    Samples[ZigZag[Position]] = Coefficient * SampleUnit;
  };
  Predictor = static_cast<int16_t>(Predictor + JpegDecodeHuffman(Bits, *Image.Dc[Component.Dc]).Value);
  Store(0, Predictor);
  for (size_t Position = 1; Position < JpegBlockSize; ++Position) {
    const auto [Symbol, Value] = JpegDecodeHuffman(Bits, *Image.Ac[Component.Ac]);
    if (Symbol == EndOfBlock) break;
    Position += Symbol >> 4;
    if (Position >= JpegBlockSize) return Bits.Fail();
    Store(Position, Value);
  }
  for (size_t Row = 0; Row < JpegBlockSide; ++Row) JpegIdct8(&Samples[Row * JpegBlockSide], 1);
  for (size_t Column = 0; Column < JpegBlockSide; ++Column) JpegIdct8(&Samples[Column], JpegBlockSide);
  // Ringing overshoots at sharp edges.
  for (int32_t& Sample : Samples) Sample = std::clamp(Sample, LowestSample, HighestSample);
}

// JFIF's factors: 1.402, 0.344136, 0.714136 and 1.772. Y is level-shifted; all three are in sixteenths of a level.
Pixel JpegYCbCrToRgb(int Y, int Cb, int Cr, uint8_t Alpha) {
  constexpr int One = 1 << FractionBits;
  constexpr int CrToRed = 22970;
  constexpr int CbToGreen = 5638;
  constexpr int CrToGreen = 11700;
  constexpr int CbToBlue = 29032;
  constexpr int Shift = FractionBits + SampleFractionBits;
  const auto Channel = [Y](int Chroma) {
    return std::clamp((Y * One + Chroma + (1 << (Shift - 1))) >> Shift, 0, int{UINT8_MAX});
  };
  return Argb(Alpha, Channel(CrToRed * Cr), Channel(-CbToGreen * Cb - CrToGreen * Cr), Channel(CbToBlue * Cb));
}

// A minimum coded unit: one or four luma blocks, and one block of each chroma over the same area.
class UnitDecoder {
 public:
  explicit UnitDecoder(const JpegImage& Image) : mImage(Image), mBits(Image.Scan) {}

  bool DecodeNext() {
    const auto& [Y, Cb, Cr] = mImage.Components;
    for (Block& Samples : std::span(mLuma).first(mImage.LumaBlocksPerUnit())) {
      JpegDecodeBlock(mBits, mImage, Y, mPredictors.Y, Samples);
    }
    JpegDecodeBlock(mBits, mImage, Cb, mPredictors.Cb, mCb);
    JpegDecodeBlock(mBits, mImage, Cr, mPredictors.Cr, mCr);
    const bool EndsInterval = mImage.RestartInterval != 0 && ++mUnitCount % mImage.RestartInterval == 0;
    if (EndsInterval && mBits.SkipRestartMarker()) mPredictors = {};
    return mBits.Ok();
  }

  // What lies beyond the picture's edges is dropped.
  void Store(size_t Left, size_t Top, uint8_t Alpha, std::span<Pixel> Output) const {
    const size_t Width = std::min<size_t>(mImage.UnitSide(), mImage.Width - Left);
    const size_t Height = std::min<size_t>(mImage.UnitSide(), mImage.Height - Top);
    const size_t ChromaShift = mImage.LumaBlocksAcross - 1;
    for (size_t Y = 0; Y < Height; ++Y) {
      Pixel* const Row = &Output[(Top + Y) * mImage.Width + Left];
      const Block* const Blocks = &mLuma[Y / JpegBlockSide * mImage.LumaBlocksAcross];
      for (size_t X = 0; X < Width; ++X) {
        const int Luma = Blocks[X / JpegBlockSide][Y % JpegBlockSide * JpegBlockSide + X % JpegBlockSide];
        const size_t Chroma = (Y >> ChromaShift) * JpegBlockSide + (X >> ChromaShift);
        Row[X] = JpegYCbCrToRgb(Luma + LumaLevelShift, mCb[Chroma], mCr[Chroma], Alpha);
      }
    }
  }

 private:
  struct Predictors {
    int16_t Y = 0;
    int16_t Cb = 0;
    int16_t Cr = 0;
  };

  const JpegImage& mImage;
  BitReader mBits;
  Predictors mPredictors;
  uint32_t mUnitCount = 0;
  std::array<Block, 4> mLuma{};
  Block mCb{};
  Block mCr{};
};

}  // namespace

bool JpegDecodeImage(const JpegImage& Image, uint8_t Alpha, std::span<Pixel> Output) {
  UnitDecoder Units(Image);
  for (size_t Top = 0; Top < Image.Height; Top += Image.UnitSide()) {
    for (size_t Left = 0; Left < Image.Width; Left += Image.UnitSide()) {
      if (!Units.DecodeNext()) return false;
      Units.Store(Left, Top, Alpha, Output);
    }
  }
  return true;
}

bool CJpegDecoder::onDecode(ByteSpan File, Bitmap& Picture) const {
  const std::optional<JpegImage> Image = JpegParseHeaders(File, JpegFrontEnd::Toolkit);
  if (!Image || !AllocatePicture(Picture, Image->Width, Image->Height)) return false;
  Picture.SetOpaque(true);
  return JpegDecodeImage(*Image, OpaqueAlpha, Picture.Pixels());
}

}  // namespace Gfx
