/*
 * Decodes picture files in memory along two routes and compares the pixels with those of an
 * independent decoder. Decode leads through DecodeImage to a premultiplied Bitmap and serves PNG,
 * BMP and JPEG; Convert leads to a BltImage, for BMP and JPEG, whose pixels have a zero top byte.
 * To test refusals, a good sample is cut, or changed with Patched, Inserted and Segment, and
 * ExpectRefused tries it on both routes. The routes do not accept quite the same JPEG files, so
 * some tests state what each of them takes.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/gfx/codecs/blt_image.h"
#include "platform/gfx/codecs/image_decoder.h"
#include "platform/gfx/codecs/jpeg.h"
#include "platform/uefi/formats/bytes.h"
#include "tests/host/machine.h"
#include "tests/unit/gfx/ink.h"

namespace {

using namespace Gfx;

// Neither side is a multiple of 8, so JPEG blocks overhang the right and bottom edges, and BMP
// rows of 1, 4, 8 and 24 bits need padding: 303 bytes become 304 at 24 bits.
constexpr int SampleWidth = 101;
constexpr int SampleHeight = 50;
// The other decoder rounds each component to whole levels before it converts the colour, and the chroma factors
// scale that rounding by up to 1.772: an exact decoder is up to 2 levels off it.
constexpr int JpegWorstError = 2;
constexpr double JpegMeanError = 2;

Bytes Sample(const std::string& Name) { return Host::ReadHostFile(Host::BuildPath("tests/pictures/" + Name)); }

// A small file that the other encoder wrote, kept with the tests, and beside it what its decoder made of it.
Bytes Fixture(const std::string& Name) {
  return Host::ReadHostFile(Host::SourcePath("tests/unit/gfx/pictures/" + Name));
}

// The pixels of a binary PPM as opaque colours.
std::vector<Pixel> ReadPpm(ByteSpan File) {
  ByteReader In{File};
  In.Skip(2);  // "P6"
  const auto Number = [&] {
    uint32_t Value = 0;
    while (std::isspace(File[In.Position()])) In.Skip(1);
    while (std::isdigit(File[In.Position()])) Value = Value * 10 + (In.U8() - '0');
    return Value;
  };
  // A product, so it does not matter which of the two calls reads the width. The largest sample
  // value is then read and dropped, and exactly one separator skipped, since the first pixel byte
  // may itself look like a space. The header must hold no comments, which Number cannot pass.
  const uint32_t Count = Number() * Number();
  Number();
  In.Skip(1);
  std::vector<Pixel> Pixels;
  for (uint32_t Index = 0; Index < Count; ++Index) {
    const ByteSpan Rgb = In.Bytes(3);
    Pixels.push_back(Argb(OpaqueAlpha, Rgb[0], Rgb[1], Rgb[2]));
  }
  return Pixels;
}

std::unique_ptr<Bitmap> Decode(ByteSpan File) {
  MemoryStream Source(File);
  return DecodeImage(Source);
}

// Anything that does not begin with 'B' goes to the JPEG converter, including PNG and empty files,
// which it has to refuse.
EFI_STATUS Convert(ByteSpan File, BltImage& Image) {
  return !File.empty() && File[0] == 'B' ? ConvertBmpToBlt(File, Image) : ConvertJpegToBlt(File, Image);
}

// Compares with what the other decoder made of the sample, by each pixel's largest difference in any channel.
void ExpectLike(const std::string& Name, std::span<const Pixel> Ours, Pixel Channels = White) {
  const std::vector<Color> Theirs = ReadArray<Color>(ByteSpan(Sample(Name + ".argb")).subspan(2 * sizeof(uint32_t)));
  ASSERT_EQ(Theirs.size(), Ours.size());
  int Worst = 0;
  double Sum = 0;
  for (size_t I = 0; I < Ours.size(); ++I) {
    // The reference holds plain colours, hence Premultiply. Only its side is masked: with ~Black,
    // 0xFF102030 becomes 0x00102030, and one of our pixels with 0xFF in its top byte would be off
    // by 255.
    const int Difference = Distance(Premultiply(Theirs[I]) & Channels, Ours[I]);
    Worst = std::max(Worst, Difference);
    Sum += Difference;
  }
  // Only JPEG has a tolerance; the other formats must match bit for bit.
  EXPECT_LE(Worst, Name.ends_with("jpg") ? JpegWorstError : 0) << Name;
  EXPECT_LE(Sum / Ours.size(), JpegMeanError) << Name;
}

// Neither route may produce a picture, and a caller who brought no buffer must not be left with
// one.
void ExpectRefused(const Bytes& File) {
  EXPECT_EQ(Decode(File), nullptr);
  BltImage Image;
  EXPECT_EQ(Convert(File, Image), EFI_UNSUPPORTED);
  EXPECT_TRUE(Image.Buffer.empty());
}

// Works on its own copy, so one sample can serve many cases. The length stays the same, and the
// patch must end within the file.
Bytes Patched(Bytes File, size_t Offset, const Bytes& Patch) {
  std::ranges::copy(Patch, File.begin() + Offset);
  return File;
}

Bytes Inserted(Bytes File, size_t Offset, const Bytes& Addition) {
  File.insert(File.begin() + Offset, Addition.begin(), Addition.end());
  return File;
}

// Gives the offset of the 0xFF byte of the first match, or the size of the file if there is none.
// It compares bytes without following segments, so a match inside a payload would count too.
size_t MarkerAt(const Bytes& Jpeg, uint8_t Marker) {
  return std::ranges::search(Jpeg, Bytes{0xFF, Marker}).begin() - Jpeg.begin();
}

// The length field counts its own two bytes but not the marker: a payload of 17 is written as 19.
Bytes Segment(uint8_t Marker, const Bytes& Payload) {
  return ByteWriter().U8(0xFF).U8(Marker).U16Be(Payload.size() + 2).Append(Payload).Take();
}

TEST(Codecs, MatchAnIndependentDecoder) {
  const struct {
    std::string Name;
    bool Opaque;
  } Cases[] = {{"rgba.png", false}, {"grey_alpha.png", false}, {"palette_alpha.png", false},
               {"rgb.png", true},   {"mono.png", true},        {"deep_interlaced.png", true},
               {"1.bmp", true},     {"4.bmp", true},           {"8.bmp", true},
               {"24.bmp", true},    {"32.bmp", true},          {"444.jpg", true},
               {"420.jpg", true}};
  for (const auto& [Name, Opaque] : Cases) {
    SCOPED_TRACE(Name);
    const auto Picture = Decode(Sample(Name));
    ASSERT_NE(Picture, nullptr);
    EXPECT_EQ(Picture->Bounds(), (IntRect{0, 0, SampleWidth, SampleHeight}));
    EXPECT_EQ(Picture->IsOpaque(), Opaque);
    ExpectLike(Name, Picture->Pixels());
    // PNG has no converter, so those files are done here.
    if (Name.ends_with("png")) continue;

    BltImage Image;
    ASSERT_EQ(Convert(Sample(Name), Image), EFI_SUCCESS);
    EXPECT_EQ(Image.Width, SampleWidth);
    ExpectLike(Name, Image.Pixels(), ~Black);
  }
}

TEST(Codecs, EveryTruncationIsRefused) {
  for (const char* Name : {"palette_alpha.png", "1.bmp", "420.jpg"}) {
    const Bytes File = Sample(Name);
    // What follows the pixels, a closing chunk or marker, may be missing.
    const size_t Trailer = Name[0] == 'p' ? 12 : Name[0] == '4' ? 2 : 0;
    // The longest cut lacks just one byte of what the decoders need, so a check that is off by one
    // shows up.
    for (size_t Size = 0; Size < File.size() - Trailer; ++Size) {
      SCOPED_TRACE(testing::Message() << Name << " cut to " << Size);
      ExpectRefused({File.begin(), File.begin() + Size});
    }
  }
}

TEST(Codecs, MalformedBmpIsRefused) {
  // Multi-byte fields are little-endian. Offset 10 holds where the rows start, 14 the size of the
  // second header, 18 the width, 22 the height, 28 the bits per pixel and 30 the compression.
  // 0xFFFFFFCE is -50, the sample's height turned over. A header of 0x0410 bytes ends at 14 + 1040
  // = 1054, which leaves 24 bytes before the rows at 1078: six palette entries.
  const Bytes File = Sample("8.bmp");
  const struct {
    const char* Fault;
    size_t Offset;
    Bytes Patch;
  } Cases[] = {{"no width, endless height", 18, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
               {"no height", 22, {0, 0, 0, 0}},
               {"top-down", 22, {0xCE, 0xFF, 0xFF, 0xFF}},
               {"huge", 18, {0, 0x70, 0, 0, 0, 0x70, 0, 0}},
               {"16 bits", 28, {16}},
               {"compressed", 30, {1}},
               {"old header", 14, {12}},
               {"header overlaps the rows", 14, {0xFF, 0xFF, 0xFF, 0xFF}},
               {"rows beyond the file", 10, {0xFF, 0xFF, 0xFF, 0xFF}},
               {"indexes beyond a palette of six", 14, {0x10, 0x04}}};
  for (const auto& [Fault, Offset, Patch] : Cases) {
    SCOPED_TRACE(Fault);
    ExpectRefused(Patched(File, Offset, Patch));
  }
}

TEST(Codecs, BmpPaletteFollowsALongerHeader) {
  constexpr uint32_t Extra = 84;
  Bytes File = Inserted(Sample("8.bmp"), 54, Bytes(Extra));
  // Both fields have to grow with the insertion: the rows now start at 1162 instead of 1078, and
  // the header has 124 bytes instead of 40. A decoder that looks for the palette at a fixed 54
  // would read the inserted zeros.
  for (const size_t Field : {10, 14}) WriteAt(File, Field, *ReadAt<uint32_t>(File, Field) + Extra);
  const auto Picture = Decode(File);
  ASSERT_NE(Picture, nullptr);
  ExpectLike("8.bmp", Picture->Pixels());
}

TEST(Codecs, MalformedOrUnsupportedJpegIsRefused) {
  const Bytes File = Sample("444.jpg");
  const size_t Frame = MarkerAt(File, 0xC0);
  const size_t Scan = MarkerAt(File, 0xDA);
  const size_t Huffman = MarkerAt(File, 0xC4);
  Bytes AllOnes;
  // The zero after 0xFF marks it as data, so these bytes read as 160 one bits. No JPEG Huffman
  // code consists of ones only.
  for (int Count = 0; Count < 20; ++Count) AllOnes.insert(AllOnes.end(), {0xFF, 0});
  // DC difference 0, then four runs of sixteen zeros in the standard luma tables.
  const Bytes RunPastBlock{0x3F, 0xCF, 0xF9, 0xFF, 0x00, 0x3F, 0xE7};
  // Offsets count from the marker's 0xFF, with the length at 2. In the frame, precision is at 4,
  // height at 5, width at 7, the component count at 9 and the first table selector at 12. In the
  // scan, the count is at 4, pairs of component and tables follow from 5, and coded data starts at
  // 14. At four bytes a pixel, 32000 x 32000 still fits 32 bits, while 65535 x 65535 does not.
  // Four runs of sixteen pass 64 coefficients, one more than follow the DC.
  const std::pair<const char*, Bytes> Cases[] = {
      {"4:2:2", Sample("422.jpg")},
      {"grey", Sample("grey.jpg")},
      {"progressive", Sample("progressive.jpg")},
      {"arithmetic", Sample("arithmetic.jpg")},
      {"12 bits", Patched(File, Frame + 4, {12})},
      {"four components", Patched(File, Frame + 9, {4})},
      {"no height", Patched(File, Frame + 5, {0, 0})},
      {"32000 x 32000", Patched(File, Frame + 5, {0x7D, 0, 0x7D, 0})},
      {"65535 x 65535", Patched(File, Frame + 5, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"no frame", Patched(File, Frame + 1, {0xFE})},
      {"no scan", Patched(File, Scan + 1, {0xD9})},
      {"scan of one component", Patched(File, Scan + 4, {1})},
      {"segment length 1", Inserted(File, Frame, {0xFF, 0xFE, 0, 1})},
      {"Huffman table replaced by an empty one", Inserted(File, Scan, Segment(0xC4, Bytes(17)))},
      {"table for another destination", Patched(File, Huffman + 4, {0x02})},
      {"16-bit quantisation table", Patched(File, MarkerAt(File, 0xDB) + 4, {0x10})},
      {"frame selects a missing quantisation table", Patched(File, Frame + 12, {3})},
      {"scan selects a missing Huffman table", Patched(File, Scan + 6, {0x22})},
      {"scan names another component", Patched(File, Scan + 7, {9})},
      {"scan of part of the spectrum", Patched(File, Scan + 12, {5})},
      {"table beyond its segment", Patched(File, Huffman + 5, Bytes(16, 0xFF))},
      {"code over 16 bits", Inserted(File, Scan + 14, AllOnes)},
      {"run past the block", Inserted(File, Scan + 14, RunPastBlock)},
      {"early end marker", Inserted(File, Scan + 100, {0xFF, 0xD9})}};
  for (const auto& [Fault, Corrupt] : Cases) {
    SCOPED_TRACE(Fault);
    ExpectRefused(Corrupt);
  }
}

// What the other encoder writes for -rgb: a colour transform segment that says "none", and components named R, G, B.
// Decoded as YCbCr, black would show as green.
TEST(Codecs, RgbJpegIsRefusedRatherThanMiscoloured) {
  const Bytes Rgb = Sample("rgb.jpg");
  const size_t Transform = MarkerAt(Rgb, 0xEE);
  const size_t Frame = MarkerAt(Rgb, 0xC0);
  ASSERT_LT(Transform, Frame);
  const size_t Scan = MarkerAt(Rgb, 0xDA);
  Bytes Renamed = Rgb;
  // The identifiers sit at 10, 13 and 16 in the frame and at 5, 7 and 9 in the scan. Both places
  // must change together, or the file would be refused because the scan names unknown components.
  for (const uint8_t Id : {1, 2, 3}) Renamed[Frame + 7 + 3 * Id] = Renamed[Scan + 3 + 2 * Id] = Id;
  Bytes Untold = Rgb;
  // Removes the two marker bytes and as many more as the big-endian length says. The names R, G
  // and B are then the only sign of the colour space, just as the segment is the only one in
  // Renamed.
  Untold.erase(Untold.begin() + Transform,
               Untold.begin() + Transform + 2 + (Rgb[Transform + 2] << 8 | Rgb[Transform + 3]));
  const std::pair<const char*, Bytes> Cases[] = {
      {"as written", Rgb}, {"components named 1, 2, 3", Renamed}, {"no transform segment", Untold}};
  for (const auto& [Name, File] : Cases) {
    SCOPED_TRACE(Name);
    ExpectRefused(File);
  }
  // Transform 1 is YCbCr, as the JFIF files are.
  const Bytes File = Sample("444.jpg");
  const Bytes YCbCr =
      Inserted(File, MarkerAt(File, 0xDB), Segment(0xEE, {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 1}));
  ASSERT_NE(Decode(YCbCr), nullptr);
  BltImage Image;
  EXPECT_EQ(ConvertJpegToBlt(YCbCr, Image), EFI_SUCCESS);
}

// Fill bytes before a marker, and a table defined again, which replaces the one before it.
TEST(Codecs, BothJpegPathsTakeFillBytesAndTablesDefinedAgain) {
  const Bytes File = Sample("444.jpg");
  const size_t Quantisation = MarkerAt(File, 0xDB);
  const size_t Frame = MarkerAt(File, 0xC0);
  const Bytes Tables(File.begin() + Quantisation, File.begin() + Frame);
  // Destination 0 with 64 factors of 1, placed before the file's own tables. If it were to win
  // over the later one, the coefficients would be scaled wrongly.
  const Bytes Overwritten = Segment(0xDB, [] {
    Bytes Table{0};
    Table.resize(1 + 64, 1);
    return Table;
  }());
  const std::pair<const char*, Bytes> Cases[] = {{"fill bytes", Inserted(File, Frame, {0xFF, 0xFF, 0xFF})},
                                                 {"tables twice", Inserted(File, Frame, Tables)},
                                                 {"a table replaced", Inserted(File, Quantisation, Overwritten)}};
  const auto Reference = Decode(File);
  for (const auto& [Name, Data] : Cases) {
    SCOPED_TRACE(Name);
    const auto Picture = Decode(Data);
    ASSERT_NE(Picture, nullptr);
    // The changes do not touch the picture, so the result has to equal that of the plain file
    // exactly; the converter is held to the other decoder's tolerance instead.
    EXPECT_TRUE(std::ranges::equal(Picture->Pixels(), Reference->Pixels()));
    BltImage Image;
    ASSERT_EQ(ConvertJpegToBlt(Data, Image), EFI_SUCCESS);
    ExpectLike("444.jpg", Image.Pixels(), ~Black);
  }
}

TEST(Codecs, OnlyTheBlitPathTakesRestartsAndFilesWithoutJfif) {
  const Bytes File = Sample("444.jpg");
  // The name also selects the reference picture. The patch spoils the first letter of the JFIF
  // identifier and leaves the segment's length alone.
  const std::pair<const char*, Bytes> Cases[] = {{"restarts.jpg", Sample("restarts.jpg")},
                                                 {"444.jpg", Patched(File, MarkerAt(File, 0xE0) + 4, {'X'})}};
  for (const auto& [Name, Data] : Cases) {
    EXPECT_EQ(Decode(Data), nullptr);
    BltImage Image;
    ASSERT_EQ(ConvertJpegToBlt(Data, Image), EFI_SUCCESS);
    ExpectLike(Name, Image.Pixels(), ~Black);
  }
}

TEST(Codecs, JpegThumbnailIsPassedOver) {
  const Bytes File = Sample("444.jpg");
  // The payload is a complete JPEG with a frame and scan of its own. Decoders must step over it by
  // its length, as a search for the next marker would end up inside the thumbnail.
  const auto Picture = Decode(Inserted(File, MarkerAt(File, 0xDB), Segment(0xE1, Sample("420.jpg"))));
  ASSERT_NE(Picture, nullptr);
  EXPECT_TRUE(std::ranges::equal(Picture->Pixels(), Decode(File)->Pixels()));
}

// One block, with all tables of a kind in one segment. Its DC of 800 is 228 in exact arithmetic.
TEST(Codecs, JpegTransformRounds) {
  ByteWriter Quantisation;
  for (const uint8_t Destination : {0, 1}) Quantisation.U8(Destination).Append(Bytes(64, 100));
  ByteWriter Huffman;  // each table has only the code 0
  for (const uint8_t Destination : {0x00, 0x10, 0x01, 0x11}) {
    // One code of length 1, no longer ones, then its symbol. For the first DC table that is 4, the
    // number of extra bits in the difference; elsewhere 0 means no difference or the end of the
    // block.
    Huffman.U8(Destination).U8(1).Zeros(15).U8(Destination == 0 ? 4 : 0);
  }
  ByteWriter File;
  File.U16Be(0xFFD8).Append(Segment(0xDB, Quantisation.Take())).Append(Segment(0xC4, Huffman.Take()));
  File.Append(Segment(0xC0, {8, 0, 8, 0, 8, 3, 1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1}));
  // Luma reads code 0, then 1000 for a difference of 8, then 0 to end the block. Each chroma block
  // is 00, and six ones fill the last byte. 8 times the factor 100 is 800; divided by 8 and raised
  // by 128 that is 228, in grey because chroma is zero.
  File.Append(Segment(0xDA, {3, 1, 0, 2, 0x11, 3, 0x11, 0, 63, 0})).U16Be(0b0'1000'0'00'00'111111).U16Be(0xFFD9);
  BltImage Image;
  ASSERT_EQ(ConvertJpegToBlt(File.Span(), Image), EFI_SUCCESS);
  EXPECT_EQ(std::ranges::count(Image.Pixels(), Argb(0, 228, 228, 228)), 64);
}

// Both front ends, against the other decoder; Channels picks what must match to within the tolerance.
void ExpectLikeReference(const std::string& Name, int Tolerance, Pixel Channels = ~Black) {
  SCOPED_TRACE(Name);
  const Bytes File = Fixture(Name + ".jpg");
  const std::vector<Pixel> Theirs = ReadPpm(Fixture(Name + ".ppm"));
  const auto Picture = Decode(File);
  BltImage Image;
  ASSERT_NE(Picture, nullptr);
  ASSERT_EQ(ConvertJpegToBlt(File, Image), EFI_SUCCESS);
  using Pixels = std::span<const Pixel>;
  // Here both sides are masked, so the opaque Bitmap and the BltImage with its zero top byte can
  // be held to the same colours.
  for (const Pixels Ours : {Pixels(Picture->Pixels()), Pixels(Image.Pixels())}) {
    ASSERT_EQ(Ours.size(), Theirs.size());
    int Worst = 0;
    for (size_t I = 0; I < Ours.size(); ++I)
      Worst = std::max(Worst, Distance(Theirs[I] & Channels, Ours[I] & Channels));
    EXPECT_LE(Worst, Tolerance);
  }
}

// White is 255. Full blue is 254, as JFIF's factors take it (1.764 gave 250), and its green is 0.56 exactly: the other
// decoder first rounds red difference to whole levels and gets 0.29.
TEST(Codecs, JpegColoursAreJfifs) {
  ExpectLikeReference("white", 0);
  // The mask leaves out green: red and blue must match exactly, and the next call then allows one
  // level in all three channels.
  ExpectLikeReference("blue", 0, Argb(0, UINT8_MAX, 0, UINT8_MAX));
  ExpectLikeReference("blue", 1);
}

// Red and blue difference share a quantisation table, luma codes with the second Huffman tables and chroma with the
// first; in the subsampled picture luma takes the second quantisation table. A wrong table is off by far more.
TEST(Codecs, JpegComponentsUseTheTablesTheySelect) {
  const auto Headers = JpegParseHeaders(Fixture("tables.jpg"), JpegFrontEnd::Toolkit);
  ASSERT_TRUE(Headers);
  const auto& [Y, Cb, Cr] = Headers->Components;
  // Checks which tables the headers select; the pictures below show that decoding also uses them.
  EXPECT_EQ(std::tie(Y.Quantisation, Y.Dc, Y.Ac, Cb.Quantisation, Cb.Dc, Cr.Quantisation, Cr.Ac),
            std::make_tuple(0, 1, 1, 1, 0, 0, 0));
  for (const char* Name : {"tables", "tables_420"}) ExpectLikeReference(Name, JpegWorstError);
}

TEST(Codecs, CallersBufferIsReusedAndNeverFreed) {
  for (const char* Name : {"24.bmp", "420.jpg"}) {
    // Far too small on purpose. The call has to fail and still report the dimensions, so that the
    // caller can allocate 101 x 50 x 4 = 20200 bytes and try again.
    BltImage Image{.Buffer = PoolBuffer::Allocate(16)};
    EXPECT_EQ(Convert(Sample(Name), Image), EFI_BUFFER_TOO_SMALL);
    ASSERT_EQ(Image.ByteSize(), size_t{SampleWidth * SampleHeight * 4});
    Image.Buffer = PoolBuffer::Allocate(Image.ByteSize());
    const uint8_t* const Ours = Image.Buffer.data();
    EXPECT_EQ(Convert(Sample(Name), Image), EFI_SUCCESS);
    // The headers are whole but the pixels are cut off, so this fails late, and even then the
    // caller's buffer has to stay where it is.
    EXPECT_EQ(Convert(ByteSpan(Sample(Name)).first(600), Image), EFI_UNSUPPORTED);
    EXPECT_EQ(Image.Buffer.data(), Ours);
  }
}

TEST(Codecs, CorruptOrOversizedPngIsRefused) {
  const Bytes File = Sample("rgba.png");
  EXPECT_EQ(Decode(Patched(File, File.size() / 2, {1, 2, 3, 4})), nullptr);

  // A sound, all-black picture of one bit to the pixel: tiny as a file, whatever its size.
  const auto BlackSquare = [&](uint32_t Side) {
    ByteWriter Png;
    const auto Chunk = [&](std::string_view Type, ByteSpan Data) {
      // The checksum covers the type and the data but not the length, so these two are joined
      // first.
      const Bytes Body = ByteWriter().Append(ElementBytes(Type)).Append(Data).Take();
      Png.U32Be(Data.size()).Append(Body).U32Be(crc32(0, Body.data(), Body.size()));
    };
    // Each row is a filter byte, where 0 means none, and its bits rounded up to bytes: for 300
    // pixels 1 + 38 = 39 bytes. All zeros is therefore a valid black picture, and it packs into
    // far less than Packed offers.
    const Bytes Rows(Side * (1 + (Side + 7) / 8));
    Bytes Packed(Rows.size());
    uLongf Size = Packed.size();
    compress(Packed.data(), &Size, Rows.data(), Rows.size());
    Png.Append(ByteSpan(File).first(8));
    // One bit deep; the four zeros choose grey, the standard compression and filtering, and no
    // interlacing.
    Chunk("IHDR", ByteWriter().U32Be(Side).U32Be(Side).U8(1).Zeros(4).Span());
    Chunk("IDAT", ByteSpan(Packed).first(Size));
    Chunk("IEND", {});
    return Png.Take();
  };
  // Shows that the generated file is sound, so that the refusal of 4097 comes from its size.
  EXPECT_NE(Decode(BlackSquare(300)), nullptr);
  EXPECT_EQ(Decode(BlackSquare(4097)), nullptr);
}

TEST(Codecs, LackOfMemoryIsReported) {
  for (const char* Name : {"rgb.png", "24.bmp", "420.jpg"}) {
    for (const size_t Allowed : {0, 1}) {
      Host::Pool().FailAfter = Allowed;
      EXPECT_EQ(Decode(Sample(Name)), nullptr) << Name;
    }
  }
  BltImage Image;
  Host::Pool().FailAfter = 0;
  // Decode returns null for a bad file and for lack of memory alike; the converter's status must
  // tell them apart.
  EXPECT_EQ(ConvertJpegToBlt(Sample("420.jpg"), Image), EFI_OUT_OF_RESOURCES);
}

TEST(Codecs, DecoderIsChosenBySignatureAndTheStreamRewound) {
  // The choice looks at the first bytes only: the grey JPEG counts as JPEG although decoding
  // refuses it, and two bytes of a JPEG signature are not enough, which leaves BMP.
  const std::pair<Bytes, ImageFormat> Cases[] = {{Sample("rgb.png"), ImageFormat::Png},
                                                 {Sample("grey.jpg"), ImageFormat::Jpeg},
                                                 {Sample("1.bmp"), ImageFormat::Bmp},
                                                 {{0xFF, 0xD8}, ImageFormat::Bmp}};
  for (const auto& [File, Format] : Cases) {
    MemoryStream Source(File);
    EXPECT_EQ(CreateImageDecoder(Source)->getFormat(), Format);
    // Skipping the whole length succeeds only if the stream stands at its start again.
    EXPECT_TRUE(Source.Skip(File.size()));
  }
}

}  // namespace
