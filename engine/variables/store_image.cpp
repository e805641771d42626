#include "engine/variables/store_image.h"

#include <numeric>

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/text/print.h"

namespace {

enum RecordFlag : uint8_t {
  AsciiName = 0x02,
  OwnGuid = 0x04,
  DataOnly = 0x08,  // A newer copy of a variable's data, reached only through its chain.
  Extended = 0x10,
  Valid = 0x80,
};

constexpr uint32_t Signature = 'V' | 'R' << 8 | 'E' << 16 | 'C' << 24;
constexpr size_t HeaderSize = 10;
constexpr uint16_t ErasedSize = 0xFFFF;
constexpr uint8_t ErasedFlags = 0xFF;
constexpr uint32_t NoNext = 0xFFFFFF;
constexpr uint8_t ExtensionHasChecksum = 0x01;

struct StoreRecord {
  size_t Offset = 0;
  uint16_t Size = 0;
  uint32_t Next = NoNext;
  uint8_t Flags = 0;
  ByteSpan Body{};  // Between the header and the extension.
  bool WellFormed = false;
};

// Next is left out of the sum, because it is written later than the rest.
bool ChecksumHolds(const StoreRecord& Record) {
  const unsigned HeaderSum = (Record.Size & 0xFF) + (Record.Size >> 8) + Record.Flags;
  return static_cast<uint8_t>(std::accumulate(Record.Body.begin(), Record.Body.end(), HeaderSum)) == 0;
}

bool SplitOffExtension(StoreRecord& Record) {
  const size_t BodySize = Record.Body.size();
  const uint16_t Size = ReadAt<uint16_t>(Record.Body, BodySize - sizeof Size).value_or(0);
  if (Size < sizeof Size || Size > BodySize) return false;
  const bool HasChecksum = Record.Body[BodySize - Size] & ExtensionHasChecksum;
  if ((Record.Flags & Valid) && HasChecksum && !ChecksumHolds(Record)) return false;
  Record.Body = Record.Body.first(BodySize - Size);
  return true;
}

// Nothing when not even the size can be trusted, so that there is no way on to the next record.
std::optional<StoreRecord> ReadRecord(ByteSpan Image, size_t Offset) {
  ByteReader In{Image};
  In.Seek(Offset);
  const bool Signed = In.U32() == Signature;
  StoreRecord Record{.Offset = Offset, .Size = In.U16(), .Next = In.U24(), .Flags = In.U8()};
  if (Record.Size == ErasedSize || Record.Size <= HeaderSize) return std::nullopt;
  Record.Body = In.Bytes(Record.Size - HeaderSize);
  if (!In.Ok()) return std::nullopt;

  const bool NextFits = Record.Next == NoNext || (Record.Next >= Record.Size && Offset + Record.Next <= Image.size());
  Record.WellFormed =
      Signed && Record.Flags != ErasedFlags && NextFits && (!(Record.Flags & Extended) || SplitOffExtension(Record));
  return Record;
}

std::optional<EFI_GUID> GuidFromTable(ByteSpan Image, size_t Index) {
  const size_t FromEnd = (Index + 1) * sizeof(EFI_GUID);
  return FromEnd <= Image.size() ? ReadAt<EFI_GUID>(Image.last(FromEnd)) : std::nullopt;
}

// The size of the record's GUID and name, when they are the ones asked for.
std::optional<size_t> MatchStoreVariable(ByteSpan Image, const StoreRecord& Record, std::u16string_view Name,
                                         const EFI_GUID& Guid) {
  ByteReader In{Record.Body};
  const std::optional<EFI_GUID> StoredGuid = Record.Flags & OwnGuid ? In.Guid() : GuidFromTable(Image, In.U8());
  const std::u16string StoredName = Record.Flags & AsciiName ? Widen(In.AsciiZ()) : In.Utf16Z();
  if (!In.Ok() || StoredGuid != Guid || StoredName != Name) return std::nullopt;
  return In.Position();
}

// A chain only leads forwards, so it ends.
std::optional<ByteSpan> GetStoreRecordData(ByteSpan Image, StoreRecord Record, size_t IdentitySize) {
  while (Record.Next != NoNext) {
    const auto Newer = ReadRecord(Image, Record.Offset + Record.Next);
    if (!Newer || !Newer->WellFormed) break;
    Record = *Newer;
  }
  if (Record.Flags & DataOnly) return Record.Body;
  if (IdentitySize > Record.Body.size()) return std::nullopt;
  return Record.Body.subspan(IdentitySize);
}

bool IsValidStoreRecord(const StoreRecord& Record) { return Record.WellFormed && (Record.Flags & Valid); }

bool HoldsVariable(const StoreRecord& Record) { return IsValidStoreRecord(Record) && !(Record.Flags & DataOnly); }

std::optional<StoreRecord> NextStoreVariable(ByteSpan Image, const StoreRecord& Record) {
  for (auto Next = ReadRecord(Image, Record.Offset + Record.Size); Next;
       Next = ReadRecord(Image, Next->Offset + Next->Size)) {
    if (HoldsVariable(*Next)) return Next;
  }
  return std::nullopt;
}

std::optional<StoreRecord> FirstStoreVariable(const STORE_IMAGE_INFO& Info) {
  return Info.FirstVariable ? ReadRecord(Info.Image, *Info.FirstVariable) : std::nullopt;
}

struct FoundVariable {
  StoreRecord Record;
  size_t IdentitySize;  // Of its GUID and name.
};

std::optional<FoundVariable> FindStoreVariable(const STORE_IMAGE_INFO& Info, std::u16string_view Name,
                                               const EFI_GUID& Guid) {
  for (auto Record = FirstStoreVariable(Info); Record; Record = NextStoreVariable(Info.Image, *Record)) {
    if (const auto IdentitySize = MatchStoreVariable(Info.Image, *Record, Name, Guid)) {
      return {{*Record, *IdentitySize}};
    }
  }
  return std::nullopt;
}

}  // namespace

// An image whose first record is damaged is no store image at all.
STORE_IMAGE_INFO InitStoreImage(ByteSpan Image) {
  STORE_IMAGE_INFO Info{Image};
  const auto First = ReadRecord(Image, 0);
  if (!First || !First->WellFormed) return Info;
  const auto Variable = HoldsVariable(*First) ? First : NextStoreVariable(Image, *First);
  if (Variable) Info.FirstVariable = Variable->Offset;
  return Info;
}

std::optional<ByteSpan> GetStoreVariable(const STORE_IMAGE_INFO& Info, std::u16string_view Name, const EFI_GUID& Guid) {
  const auto Found = FindStoreVariable(Info, Name, Guid);
  return Found ? GetStoreRecordData(Info.Image, Found->Record, Found->IdentitySize) : std::nullopt;
}
