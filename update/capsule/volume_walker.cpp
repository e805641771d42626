#include "update/capsule/volume_walker.h"

#include <algorithm>

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/system/decompress.h"
#include "update/capsule/lzma.h"

namespace {

constexpr size_t VolumeAlignment = 0x1000;
constexpr size_t FileAlignment = 8;
constexpr size_t SectionAlignment = 4;

// A section names the protocol that unpacks it. Only these may be called on a file's say-so.
constexpr EFI_GUID TrustedExtractors[] = {LZMA_SECTION_GUID, CRC32_SECTION_GUID};

struct VolumeHeader {
  static constexpr uint32_t ExpectedSignature = 0x4856465F;  // "_FVH"
  static constexpr uint16_t UsualLength = 0x48;

  uint8_t ZeroVector[16];
  EFI_GUID FileSystem;
  uint64_t FvLength;
  uint32_t Signature;
  uint32_t Attributes;
  uint16_t HeaderLength;
  uint16_t Checksum;
  uint16_t ExtHeaderOffset;
};

struct NamedFile {
  EFI_GUID Name;
  VolumeWalker::FfsFile File;
};

struct Section {
  EFI_SECTION_TYPE Type;
  ByteSpan Whole;
  ByteSpan Data;
};

constexpr size_t AlignUp(size_t Offset, size_t Boundary) { return (Offset + Boundary - 1) / Boundary * Boundary; }

size_t FirstFileOffset(ByteSpan Volume) {
  const auto Header = ReadAt<VolumeHeader>(Volume);
  if (!Header || Header->HeaderLength != VolumeHeader::UsualLength) return 0;
  if (Header->ExtHeaderOffset == 0) return Header->HeaderLength;
  const size_t ExtHeaderSize =
      ReadAt<uint32_t>(Volume, Header->ExtHeaderOffset + sizeof(EFI_GUID)).value_or(UINT32_MAX);
  return AlignUp(Header->ExtHeaderOffset + ExtHeaderSize, FileAlignment);
}

// What follows the header that In has just read, of a record of Size bytes that began at Start.
ByteSpan RestOfRecord(ByteReader& In, size_t Start, uint64_t Size) {
  const size_t HeaderSize = In.Position() - Start;
  if (Size < HeaderSize) In.Fail();
  return In.Bytes(Size - HeaderSize);
}

std::optional<NamedFile> NextFile(ByteReader& In) {
  constexpr uint8_t LargeFile = 0x01, ErasedState = 0xFF;
  const size_t Start = AlignUp(In.Position(), FileAlignment);
  In.Seek(Start);
  const EFI_GUID Name = In.Guid();
  In.Skip(sizeof(uint16_t));  // The checksums.
  const auto Type = In.Read<EFI_FV_FILETYPE>();
  const uint8_t Attributes = In.U8();
  uint64_t Size = In.U24();
  if (In.U8() == ErasedState) return std::nullopt;
  if (Attributes & LargeFile) Size = In.U64();
  const ByteSpan Data = RestOfRecord(In, Start, Size);
  return In.Ok() ? std::optional{NamedFile{Name, {Type, Data}}} : std::nullopt;
}

std::optional<Section> NextSection(ByteReader& In, ByteSpan Sections) {
  constexpr uint32_t LargeSection = 0xFFFFFF;
  const size_t Start = AlignUp(In.Position(), SectionAlignment);
  In.Seek(Start);
  uint32_t Size = In.U24();
  const auto Type = In.Read<EFI_SECTION_TYPE>();
  if (Size == LargeSection) Size = In.U32();
  const ByteSpan Data = RestOfRecord(In, Start, Size);
  return In.Ok() ? std::optional{Section{Type, Sections.subspan(Start, Size), Data}} : std::nullopt;
}

size_t StandardUnpackedSize(EFI_DECOMPRESS_PROTOCOL& Decoder, ByteSpan Packed, uint32_t* ScratchSize = nullptr) {
  uint32_t Size = 0, Unused = 0;
  const EFI_STATUS Status = Decoder.GetInfo(&Decoder, Packed.data(), static_cast<uint32_t>(Packed.size()), &Size,
                                            ScratchSize ? ScratchSize : &Unused);
  return EFI_ERROR(Status) ? 0 : Size;
}

PoolBuffer DecompressStandard(EFI_DECOMPRESS_PROTOCOL& Decoder, ByteSpan Packed) {
  uint32_t ScratchSize = 0;
  PoolBuffer Unpacked = PoolBuffer::Allocate(StandardUnpackedSize(Decoder, Packed, &ScratchSize));
  const PoolBuffer Scratch = PoolBuffer::Allocate(ScratchSize);
  if (!Unpacked || Scratch.size() != ScratchSize) return {};
  const EFI_STATUS Status =
      Decoder.Decompress(&Decoder, Packed.data(), static_cast<uint32_t>(Packed.size()), Unpacked.data(),
                         static_cast<uint32_t>(Unpacked.size()), Scratch.data(), ScratchSize);
  return EFI_ERROR(Status) ? PoolBuffer{} : std::move(Unpacked);
}

}  // namespace

// One level of nesting, for as long as it lives.
class VolumeWalker::Descent {
 public:
  explicit Descent(VolumeWalker& Walker) : mDepth{++Walker.mDepth} {}
  Descent(const Descent&) = delete;
  ~Descent() { --mDepth; }
  bool IsTooDeep() const { return mDepth > MaxDepth; }

 private:
  size_t& mDepth;
};

std::optional<VolumeWalker::FfsFile> VolumeWalker::FindFfsFile(ByteSpan Volumes, const EFI_GUID& Name) {
  const Descent Level{*this};
  if (Level.IsTooDeep()) return std::nullopt;
  size_t Offset = 0;
  while (const auto Header = ReadAt<VolumeHeader>(Volumes, Offset)) {
    const bool IsVolume = Header->Signature == VolumeHeader::ExpectedSignature &&
                          Header->FvLength >= sizeof(VolumeHeader) && Header->FvLength <= Volumes.size() - Offset;
    if (IsVolume) {
      if (const auto Found = SearchVolume(Volumes.subspan(Offset, Header->FvLength), Name)) return Found;
    }
    Offset += IsVolume ? Header->FvLength : VolumeAlignment;
  }
  return std::nullopt;
}

std::optional<VolumeWalker::FfsFile> VolumeWalker::SearchVolume(ByteSpan Volume, const EFI_GUID& Name) {
  ByteReader In{Volume};
  In.Seek(FirstFileOffset(Volume));
  while (const auto Next = NextFile(In)) {
    if (Next->Name == Name) return Next->File;
    if (Next->File.Type != EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE) continue;
    const auto Nested = FindFfsSection(Next->File.Data, EFI_SECTION_FIRMWARE_VOLUME_IMAGE);
    if (const auto Found = Nested ? FindFfsFile(*Nested, Name) : std::nullopt) return Found;
  }
  return std::nullopt;
}

std::optional<ByteSpan> VolumeWalker::FindFfsSection(ByteSpan Volumes, const EFI_GUID& FileName,
                                                     EFI_SECTION_TYPE Type) {
  const auto Found = FindFfsFile(Volumes, FileName);
  if (!Found || Found->Type == EFI_FV_FILETYPE_RAW || Found->Type == EFI_FV_FILETYPE_FFS_PAD) return std::nullopt;
  return FindFfsSection(Found->Data, Type);
}

std::optional<ByteSpan> VolumeWalker::FindFfsSection(ByteSpan Sections, EFI_SECTION_TYPE Type) {
  const Descent Level{*this};
  if (Level.IsTooDeep()) return std::nullopt;
  ByteReader In{Sections};
  while (const auto Next = NextSection(In, Sections)) {
    if (Next->Type == Type) return Next->Data;
    if (Next->Type == EFI_SECTION_GUID_DEFINED) {
      if (const auto Extracted = ExtractGuidedSection(Next->Whole, Next->Data)) return FindFfsSection(*Extracted, Type);
    } else if (Next->Type == EFI_SECTION_COMPRESSION) {
      if (const auto Found = SearchCompressedSection(Next->Data, Type)) return Found;
    }
  }
  return std::nullopt;
}

std::optional<ByteSpan> VolumeWalker::SearchCompressedSection(ByteSpan Data, EFI_SECTION_TYPE Type) {
  constexpr uint8_t NotCompressed = 0, StandardCompression = 1;
  auto* Decoder = LocateProtocol<EFI_DECOMPRESS_PROTOCOL>();
  ByteReader In{Data};
  In.Skip(sizeof(uint32_t));  // The unpacked length, which each format states again.
  const uint8_t Method = In.U8();
  const ByteSpan Packed = In.Rest();
  if (!Decoder || !In.Ok()) return std::nullopt;
  if (Method == NotCompressed) return FindFfsSection(Packed, Type);

  const size_t Size = Method == StandardCompression ? StandardUnpackedSize(*Decoder, Packed) : LzmaUnpackedSize(Packed);
  if (!Spend(Size)) return std::nullopt;
  const auto Unpacked = Keep(Method == StandardCompression ? DecompressStandard(*Decoder, Packed) : DecodeLzma(Packed));
  return Unpacked ? FindFfsSection(*Unpacked, Type) : std::nullopt;
}

std::optional<ByteSpan> VolumeWalker::ExtractGuidedSection(ByteSpan Section, ByteSpan Data) {
  ByteReader In{Data};
  const EFI_GUID Format = In.Guid();
  const size_t DataOffset = In.U16();
  In.Skip(sizeof(uint16_t));  // The attributes.
  if (!In.Ok() || DataOffset > Section.size() || std::ranges::count(TrustedExtractors, Format) == 0)
    return std::nullopt;

  auto* Extractor = LocateProtocol<EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL>(Format);
  if (!Extractor ||
      !Spend(Format == LZMA_SECTION_GUID ? LzmaUnpackedSize(Section.subspan(DataOffset)) : Section.size()))
    return std::nullopt;
  void* Extracted = nullptr;
  size_t Size = 0;
  uint32_t Authentication = 0;
  if (EFI_ERROR(Extractor->ExtractSection(Extractor, Section.data(), &Extracted, &Size, &Authentication)))
    return std::nullopt;
  return Keep(PoolBuffer::Adopt(Extracted, Size));
}

// Charged before the attempt, so that many failing ones cannot take long either.
bool VolumeWalker::Spend(size_t UnpackedSize) {
  if (UnpackedSize == 0 || UnpackedSize > mUnpackBudget) return false;
  mUnpackBudget -= UnpackedSize;
  return true;
}

std::optional<ByteSpan> VolumeWalker::Keep(PoolBuffer Unpacked) {
  if (!Unpacked) return std::nullopt;
  return mUnpacked.emplace_back(std::move(Unpacked)).Span();
}
