// The server's list of firmware releases for one board. Each has these three lines, with any other text between:
//
//   <version>       0411
//   <release-date>  05/11/2018
//   <path>          /pub/board/BIOS0411.zip
#pragma once

#include "platform/uefi/base.h"

// One release, as HTTP_INSTANCE hands it on. Its texts are pool strings, which FreeIdx releases with the block.
struct IDX_DATA {
  char16_t* Module_name;  // Not in the index, so always null.
  char16_t* Name;
  uint64_t Version;
  uint16_t Year;  // Since 2000. A part of the date that cannot be read is 0.
  uint8_t Month;
  uint8_t Day;
  char16_t* ROMPath;  // The folder, without a final separator.
};

inline constexpr size_t MaxIndexEntries = 20;

// The complete ones among the first 20 entries, at the start of a zeroed pool block of 20; Count tells how many. Null
// when the pool ran out.
IDX_DATA* AnalyzeIdx(std::string_view Text, uint8_t& Count);
void FreeIdx(IDX_DATA* Index);

// The later of two with the same version; null when there is none.
const IDX_DATA* NewestRelease(std::span<const IDX_DATA> Index);
