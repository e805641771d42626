#include "board/profiles/profile_file.h"

#include <array>
#include <cstring>

namespace Board {
namespace {

constexpr std::array<uint8_t, 4> Magic{'V', 'C', 'M', 'O'};
constexpr uint16_t FormatVersion = 1;
// Bounds that no real profile comes near; they keep a damaged count from costing memory.
constexpr size_t MostStores = 32;
constexpr size_t LongestPlatform = 48;
constexpr size_t LongestStoreName = 64;
constexpr size_t LargestStore = size_t{64} * 1024;

constexpr auto CrcTable = [] {
  constexpr uint32_t Polynomial = 0xEDB88320;
  std::array<uint32_t, 256> Table{};
  for (uint32_t Index = 0; Index < Table.size(); ++Index) {
    uint32_t Value = Index;
    for (int Bit = 0; Bit < 8; ++Bit) Value = (Value >> 1) ^ (Value & 1 ? Polynomial : 0);
    Table[Index] = Value;
  }
  return Table;
}();

std::optional<ProfileStoreImage> ReadStore(ByteReader& In) {
  ProfileStoreImage Store{.Guid = In.Read<EFI_GUID>()};
  const uint16_t NameLength = In.U16();
  if (NameLength == 0 || NameLength > LongestStoreName) return std::nullopt;
  for (uint16_t Index = 0; Index < NameLength && In.Ok(); ++Index) Store.Name.push_back(In.U16());
  const uint32_t Size = In.U32();
  if (Size > LargestStore) return std::nullopt;
  const ByteSpan Data = In.Bytes(Size);
  Store.Data.assign(Data.begin(), Data.end());
  if (!In.Ok()) return std::nullopt;
  return Store;
}

}  // namespace

uint32_t Crc32(ByteSpan Data) {
  uint32_t Crc = 0xFFFFFFFF;
  for (const uint8_t Byte : Data) Crc = CrcTable[(Crc ^ Byte) & 0xFF] ^ (Crc >> 8);
  return ~Crc;
}

Bytes WriteProfile(const ProfileImage& Profile) {
  ByteWriter Out;
  Out.Append(Magic).U16(FormatVersion).U16(static_cast<uint16_t>(Profile.Stores.size()));
  Out.U32(Profile.Identity.CpuFamily).U16(Profile.Identity.ControlVersion);
  Out.U16(static_cast<uint16_t>(Profile.Identity.Platform.size())).Append(ElementBytes(Profile.Identity.Platform));
  for (const ProfileStoreImage& Store : Profile.Stores) {
    Out.Guid(Store.Guid).U16(static_cast<uint16_t>(Store.Name.size())).Append(ElementBytes(Store.Name));
    Out.U32(static_cast<uint32_t>(Store.Data.size())).Append(Store.Data);
  }
  const uint32_t Checksum = Crc32(Out.Span());
  return Out.U32(Checksum).Take();
}

std::optional<ProfileImage> ParseProfile(ByteSpan File) {
  constexpr size_t ChecksumSize = sizeof(uint32_t);
  if (File.size() < ChecksumSize) return std::nullopt;
  const ByteSpan Body = File.first(File.size() - ChecksumSize);
  ByteReader Trailer{File.last(ChecksumSize)};
  if (Trailer.U32() != Crc32(Body)) return std::nullopt;

  ByteReader In{Body};
  const ByteSpan Signature = In.Bytes(Magic.size());
  if (!In.Ok() || !std::equal(Magic.begin(), Magic.end(), Signature.begin()) || In.U16() != FormatVersion)
    return std::nullopt;
  const uint16_t StoreCount = In.U16();
  ProfileImage Profile{.Identity = {.CpuFamily = In.U32(), .ControlVersion = In.U16()}};
  const uint16_t PlatformLength = In.U16();
  if (StoreCount > MostStores || PlatformLength > LongestPlatform) return std::nullopt;
  const ByteSpan Platform = In.Bytes(PlatformLength);
  Profile.Identity.Platform.assign(Platform.begin(), Platform.end());
  for (uint16_t Index = 0; Index < StoreCount && In.Ok(); ++Index) {
    auto Store = ReadStore(In);
    if (!Store) return std::nullopt;
    Profile.Stores.push_back(std::move(*Store));
  }
  if (!In.Ok() || !In.AtEnd()) return std::nullopt;
  return Profile;
}

ProfileResult CheckProfileIdentity(const ProfileIdentity& Written, const ProfileIdentity& Ours) {
  if (Written.Platform != Ours.Platform) return ProfileResult::OtherPlatform;
  if (Written.CpuFamily != Ours.CpuFamily) return ProfileResult::OtherCpuFamily;
  if (Written.ControlVersion != Ours.ControlVersion) return ProfileResult::OtherControlVersion;
  return ProfileResult::Applied;
}

}  // namespace Board
