// The board's settings profile, a ".CMO" file: which machine wrote it, and the contents of its setting stores.
//
// All numbers are little-endian. A checksum over everything before it closes the file:
//   "VCMO", u16 format, u16 store count, u32 CPU family, u16 control version, u16 length and the platform's name,
//   then per store: its GUID, u16 name length in characters, the UTF-16 name, u32 size, the bytes; then the CRC-32.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/protocols/setup_services.h"
#include "platform/uefi/formats/bytes.h"

namespace Board {

struct ProfileIdentity {
  std::string Platform;
  uint32_t CpuFamily = 0;
  uint16_t ControlVersion = 0;

  bool operator==(const ProfileIdentity&) const = default;
};

struct ProfileStoreImage {
  std::u16string Name;
  EFI_GUID Guid;
  Bytes Data;
};

struct ProfileImage {
  ProfileIdentity Identity;
  std::vector<ProfileStoreImage> Stores;
};

Bytes WriteProfile(const ProfileImage& Profile);

// Nothing for a file that is cut short, too long, malformed or fails its checksum.
std::optional<ProfileImage> ParseProfile(ByteSpan File);

// Whether this machine may take the profile: the platform first, then the CPU family, then the control version.
ProfileResult CheckProfileIdentity(const ProfileIdentity& Written, const ProfileIdentity& Ours);

uint32_t Crc32(ByteSpan Data);

}  // namespace Board
