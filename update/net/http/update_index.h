// The server's list of firmware releases for one board. Each has these three lines, with any other text between:
//
//   <version>       0411
//   <release-date>  05/11/2018
//   <path>          /pub/board/BIOS0411.zip
#pragma once

#include <string>

#include "platform/uefi/base.h"

struct IDX_DATA {
  std::u16string Name;
  uint64_t Version = 0;
  uint16_t Year = 0;  // Since 2000. A part of the date that cannot be read is 0.
  uint8_t Month = 0;
  uint8_t Day = 0;
  std::u16string ROMPath;  // The folder, without a final separator.
};

// The complete ones among the first 20 entries.
std::vector<IDX_DATA> AnalyzeIdx(std::string_view Text);

// The later of two with the same version; null when there is none.
const IDX_DATA* NewestRelease(std::span<const IDX_DATA> Index);
