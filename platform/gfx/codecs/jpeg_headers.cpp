/*
 * Walks a JPEG's marker segments up to the start of scan and gathers in one JpegImage what the
 * block decoder needs. Each segment gets a reader of its own length, and a read past its end shows
 * up when Parse checks that reader afterwards. The frame must precede the scan, whose component
 * ids are compared with it, while tables may come in any order before the scan. Whether the
 * selected tables exist is therefore settled only once the scan header is read. Tables and coded
 * data remain views of the file, which must outlive the result.
 */
#include "platform/gfx/codecs/jpeg.h"
#include "platform/uefi/formats/bytes.h"

namespace Gfx {
namespace {

constexpr uint8_t SamplePrecision = 8;
constexpr uint8_t ComponentCount = JpegComponentCount;
constexpr uint8_t OneBlock = 0x11;
constexpr uint8_t TwoByTwoBlocks = 0x22;
constexpr size_t MaxSymbols = 256;
constexpr uint8_t AcClass = 0x10;
constexpr uint32_t PaddedSide = 16;
constexpr uint8_t JfifName[] = "JFIF";
constexpr uint8_t TransformName[] = {'A', 'd', 'o', 'b', 'e'};
constexpr size_t TransformVersionAndFlags = 6;
constexpr uint8_t Untransformed = 0;  // three components that are red, green and blue
constexpr std::array<uint8_t, ComponentCount> RgbComponentIds = {'R', 'G', 'B'};

constexpr uint64_t DivideRoundingUp(uint64_t Value, uint64_t Unit) { return (Value + Unit - 1) / Unit; }

// The canonical code assignment of T.81, Annex C.
JpegHuffmanTable JpegBuildHuffmanTable(ByteReader& In) {
  JpegHuffmanTable Table;
  auto Codes = Table.ByLength.begin();
  uint32_t Code = 0;
  size_t Symbols = 0;
  // The sixteen counts are taken first, so the reads inside the loop get the symbols that follow
  // them. With no codes of length 1 and two of length 2, the latter are 00 and 01, and length 3
  // starts at (0 + 2) << 1 = 4, which is 100.
  for (const uint8_t Count : In.Bytes(JpegMaxCodeLength)) {
    *Codes++ = {Code, In.Bytes(Count)};
    Code = (Code + Count) << 1;
    Symbols += Count;
  }
  // Sixteen counts of up to 255 could claim 4080 symbols. The failure is left in the reader, where
  // Parse finds it even though ReadHuffmanTables returns true.
  if (Symbols > MaxSymbols) In.Fail();
  return Table;
}

// Good for one Parse only, because the image, the ids and the JFIF flag build up across segments
// and are not reset.
class HeaderParser {
 public:
  explicit HeaderParser(JpegFrontEnd FrontEnd) : mForToolkit(FrontEnd == JpegFrontEnd::Toolkit) {}

  std::optional<JpegImage> Parse(ByteSpan File) {
    ByteReader In{File};
    if (In.U8() != JpegMarker::Prefix || In.U8() != JpegMarker::StartOfImage) return std::nullopt;
    for (uint8_t Marker = 0; Marker != JpegMarker::StartOfScan;) {
      Marker = ReadMarker(In);
      if (Marker == JpegMarker::Stuffing || Marker == JpegMarker::EndOfImage) return std::nullopt;
      // The length counts itself; one that is too short wraps round, and fails the read.
      ByteReader Segment{In.Bytes(In.U16Be() - sizeof(uint16_t))};
      if (!In.Ok() || !ReadSegment(Marker, Segment) || !Segment.Ok()) return std::nullopt;
    }
    mImage.Scan = In.Rest();
    // The order matters: IsPlausible divides by the unit's side, which is 0 until IsComplete has
    // made sure that a frame was read.
    return IsComplete() && IsPlausible() ? std::optional{mImage} : std::nullopt;
  }

 private:
  // Stuffing stands for no marker. Any number of fill bytes may stand before a marker.
  static uint8_t ReadMarker(ByteReader& In) {
    if (In.U8() != JpegMarker::Prefix) return JpegMarker::Stuffing;
    uint8_t Marker = In.U8();
    while (Marker == JpegMarker::Prefix && In.Ok()) Marker = In.U8();
    return Marker;
  }

  bool ReadSegment(uint8_t Marker, ByteReader& In) {
    using namespace JpegMarker;
    switch (Marker) {
      case BaselineFrame: return ReadFrame(In);
      case QuantisationTables: return ReadQuantisationTables(In);
      case HuffmanTables: return ReadHuffmanTables(In);
      case StartOfScan: return ReadScan(In);
      // The toolkit front end refuses the segment itself, even when the interval in it is 0.
      case RestartInterval: mImage.RestartInterval = In.U16Be(); return !mForToolkit;
      case FirstApplication:
        // The array includes the closing zero, so five bytes must match. A later segment with
        // another name does not clear the flag.
        mIsJfif |= In.Remaining() >= sizeof(JfifName) && std::ranges::equal(In.Bytes(sizeof(JfifName)), JfifName);
        return true;
      case ColourTransform: return !IsUntransformed(In);
      default:
        // For the toolkit this also lets other frame types by, such as progressive 0xC2. Without a
        // baseline frame LumaBlocksAcross stays 0, and ReadScan then refuses the file.
        return mForToolkit || (Marker >= FirstRestart && Marker <= LastRestart) ||
               (Marker > FirstApplication && Marker <= Comment);
    }
  }

  // Pictures are decoded as YCbCr only, so one whose components are red, green and blue is refused, not miscoloured.
  static bool IsUntransformed(ByteReader& In) {
    // A segment that is too short or has another name says nothing about the colours, so the file
    // is still accepted.
    if (In.Remaining() < sizeof(TransformName) + TransformVersionAndFlags + 1) return false;
    if (!std::ranges::equal(In.Bytes(sizeof(TransformName)), TransformName)) return false;
    In.Bytes(TransformVersionAndFlags);
    return In.U8() == Untransformed;
  }

  bool ReadFrame(ByteReader& In) {
    // Three single bytes in file order and without padding, so the array below maps straight onto
    // nine bytes of the segment.
    struct Component {
      uint8_t Id;
      uint8_t Sampling;
      uint8_t QuantisationTable;
    };
    if (In.U8() != SamplePrecision) return false;
    mImage.Height = In.U16Be();
    mImage.Width = In.U16Be();
    if (In.U8() != ComponentCount) return false;
    const auto Components = In.Read<std::array<Component, ComponentCount>>();
    for (size_t Index = 0; Index < ComponentCount; ++Index) {
      mComponentIds[Index] = Components[Index].Id;
      mImage.Components[Index].Quantisation = Components[Index].QuantisationTable;
      // IsComplete indexes the quantisation slots without a check of its own and relies on this
      // one.
      if (Components[Index].QuantisationTable >= JpegQuantisationSlots) return false;
    }
    if (mComponentIds == RgbComponentIds) return false;
    const auto [Y, Cb, Cr] = Components;
    // A nonzero value also tells ReadScan and IsComplete that a frame has been seen. Samplings
    // other than the two supported get 1 here, but the return below refuses them.
    mImage.LumaBlocksAcross = Y.Sampling == TwoByTwoBlocks ? 2 : 1;
    return (Y.Sampling == OneBlock || Y.Sampling == TwoByTwoBlocks) && Cb.Sampling == OneBlock &&
           Cr.Sampling == OneBlock;
  }

  // One interleaved scan of the frame's three components, in the frame's order, with the whole spectrum at once.
  bool ReadScan(ByteReader& In) {
    if (mImage.LumaBlocksAcross == 0 || In.U8() != ComponentCount) return false;
    for (size_t Index = 0; Index < ComponentCount; ++Index) {
      const uint8_t Id = In.U8();
      const uint8_t Tables = In.U8();
      // 0x10 selects DC slot 1 and AC slot 0. Nibbles up to 15 are stored as they are, and
      // IsComplete checks their range before using them as indices.
      mImage.Components[Index].Dc = Tables >> 4;
      mImage.Components[Index].Ac = Tables & 0x0F;
      if (Id != mComponentIds[Index]) return false;
    }
    const uint8_t SpectrumStart = In.U8();
    const uint8_t SpectrumEnd = In.U8();
    const uint8_t Approximation = In.U8();
    return SpectrumStart == 0 && SpectrumEnd == JpegBlockSize - 1 && Approximation == 0;
  }

  // A table defined again replaces the one before it. A slot that baseline files lack is refused.
  bool ReadQuantisationTables(ByteReader& In) {
    // One segment may hold several tables back to back. The body runs before the test, so an empty
    // segment fails its read instead of passing as one that defines nothing.
    do {
      const uint8_t PrecisionAndDestination = In.U8();  // a precision other than 8 bits gives a high nibble
      if (PrecisionAndDestination >= JpegQuantisationSlots) return false;
      mImage.Quantisation[PrecisionAndDestination] = In.Bytes(JpegBlockSize);
    } while (!In.AtEnd());
    return true;
  }

  bool ReadHuffmanTables(ByteReader& In) {
    do {
      const uint8_t ClassAndDestination = In.U8();
      // Only the class bit is removed: 0x11 becomes AC slot 1, while 0x21 stays 0x21 and is
      // refused as out of range.
      const uint8_t Destination = ClassAndDestination & ~AcClass;
      if (Destination >= JpegHuffmanSlots) return false;
      (ClassAndDestination & AcClass ? mImage.Ac : mImage.Dc)[Destination] = JpegBuildHuffmanTable(In);
    } while (!In.AtEnd());
    return true;
  }

  bool IsComplete() const {
    const auto HasTables = [this](const JpegComponent& Component) {
      // An empty span marks a quantisation slot that was never defined. Each Huffman slot number
      // is tested before it is used as an index.
      return !mImage.Quantisation[Component.Quantisation].empty() && Component.Dc < JpegHuffmanSlots &&
             mImage.Dc[Component.Dc] && Component.Ac < JpegHuffmanSlots && mImage.Ac[Component.Ac];
    };
    if (mImage.LumaBlocksAcross == 0 || !std::ranges::all_of(mImage.Components, HasTables)) return false;
    const auto IsEnd = [](uint8_t A, uint8_t B) { return A == JpegMarker::Prefix && B == JpegMarker::EndOfImage; };
    // The end marker may stand anywhere after the scan header, not just in the last two bytes.
    return !mForToolkit || (mIsJfif && std::ranges::adjacent_find(mImage.Scan, IsEnd) != mImage.Scan.end());
  }

  // A tiny file that claims a huge picture is found out here, before memory is allocated and cleared for it.
  bool IsPlausible() const {
    // A block takes at least one DC and one AC code, each of one bit or more. A 4096 x 4096
    // picture with 2 x 2 luma blocks has 65536 units of 6 blocks, so its scan needs at least 98304
    // bytes.
    constexpr uint64_t MinBitsPerBlock = 2;
    // Sides are padded to 16 whatever the unit's size, so 17 counts as 32. A side of 0 stays 0,
    // which IsConvertibleSize refuses.
    const auto Padded = [](uint32_t Side) { return DivideRoundingUp(Side, PaddedSide) * PaddedSide; };
    const auto Units = [this](uint32_t Side) { return DivideRoundingUp(Side, mImage.UnitSide()); };
    const uint64_t BlocksPerUnit = mImage.LumaBlocksPerUnit() + (ComponentCount - 1);
    return IsConvertibleSize(Padded(mImage.Width), Padded(mImage.Height)) &&
           Units(mImage.Width) * Units(mImage.Height) * BlocksPerUnit * MinBitsPerBlock <= mImage.Scan.size() * 8;
  }

  const bool mForToolkit;
  bool mIsJfif = false;
  std::array<uint8_t, ComponentCount> mComponentIds{};
  JpegImage mImage;
};

}  // namespace

std::optional<JpegImage> JpegParseHeaders(ByteSpan File, JpegFrontEnd FrontEnd) {
  return HeaderParser(FrontEnd).Parse(File);
}

}  // namespace Gfx
