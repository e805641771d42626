#include "gui/pages/board/ata_identity.h"

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/text/print.h"

namespace {

namespace Word {
constexpr size_t General = 0;
constexpr size_t Model = 27;
constexpr size_t ModelWords = 20;
constexpr size_t Sectors28 = 60;
constexpr size_t Features83 = 83;
constexpr size_t Sectors48 = 100;
constexpr size_t SectorSizeInfo = 106;
constexpr size_t LogicalSectorWords = 117;
constexpr size_t Count = 119;  // Of the words that are read.
}  // namespace Word

constexpr uint16_t PacketDevice = 1u << 15;
constexpr uint16_t Addressing48 = 1u << 10;
constexpr uint16_t SizeInfoValidMask = 0xC000, SizeInfoValid = 0x4000, LongLogicalSector = 1u << 12;
constexpr uint64_t DefaultSectorBytes = 512;
constexpr uint64_t BytesPerGigabyte = 1'000'000'000, BytesPerTenth = BytesPerGigabyte / 10;

uint16_t WordAt(std::span<const uint8_t> Data, size_t Index) { return Data[2 * Index] | Data[2 * Index + 1] << 8; }

uint64_t WordsAt(std::span<const uint8_t> Data, size_t First, size_t Count) {
  uint64_t Value = 0;
  for (size_t Index = 0; Index < Count; ++Index) Value |= uint64_t{WordAt(Data, First + Index)} << (16 * Index);
  return Value;
}

// Each word holds its two characters high byte first.
std::string ReadModel(std::span<const uint8_t> Data) {
  std::string Model;
  for (size_t Index = 0; Index < Word::ModelWords; ++Index) {
    const uint16_t Pair = WordAt(Data, Word::Model + Index);
    for (const uint8_t Character : {static_cast<uint8_t>(Pair >> 8), static_cast<uint8_t>(Pair)}) {
      Model.push_back(Character >= 0x20 && Character < 0x7F ? static_cast<char>(Character) : ' ');
    }
  }
  Model.erase(Model.find_last_not_of(' ') + 1);
  return Model;
}

uint64_t ReadSectorBytes(std::span<const uint8_t> Data) {
  const uint16_t Info = WordAt(Data, Word::SectorSizeInfo);
  if ((Info & SizeInfoValidMask) != SizeInfoValid || !(Info & LongLogicalSector)) return DefaultSectorBytes;
  return 2 * WordsAt(Data, Word::LogicalSectorWords, 2);
}

}  // namespace

std::optional<AtaIdentity> ParseAtaIdentity(std::span<const uint8_t> Data) {
  if (Data.size() < 2 * Word::Count) return std::nullopt;
  const bool Uses48 = WordAt(Data, Word::Features83) & Addressing48;
  const uint64_t Sectors = Uses48 ? WordsAt(Data, Word::Sectors48, 4) : WordsAt(Data, Word::Sectors28, 2);
  return AtaIdentity{.Model = ReadModel(Data),
                     .IsAtapi = (WordAt(Data, Word::General) & PacketDevice) != 0,
                     .CapacityBytes = Sectors * ReadSectorBytes(Data)};
}

std::u16string DescribeDrive(const AtaIdentity& Drive) {
  if (Drive.IsAtapi) return Format(u"%a ATAPI", Drive.Model);
  return Format(u"%a (%d.%dGB)", Drive.Model, Drive.CapacityBytes / BytesPerGigabyte,
                Drive.CapacityBytes / BytesPerTenth % 10);
}
