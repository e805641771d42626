// Takes the firmware out of a ZIP archive: its first member, deflated, with the sizes in its local header.
#pragma once

#include <string>

#include "platform/uefi/pool.h"

// Neither an archive nor what it unpacks to may be larger.
inline constexpr size_t MaxDownloadSize = 64 << 20;

struct ZipMember {
  std::u16string Name;  // As the archive has it, so not to be trusted as a path.
  PoolBuffer Data;
};

// EFI_CRC_ERROR for every kind of damage.
EFI_STATUS UnzipRom(ByteSpan Archive, ZipMember& Member);
