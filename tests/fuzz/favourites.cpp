// "Pinbd": every whole record is read, in order, and nothing past the end.
#include <algorithm>
#include <cstring>

#include "gui/pages/tools/favourites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::vector<FAVOURITE_RECORD> Records = ParseFavourites({Data, Size});
  if (Records.size() != Size / sizeof(FAVOURITE_RECORD)) __builtin_trap();
  if (!Records.empty() && std::memcmp(Records.data(), Data, Records.size() * sizeof(FAVOURITE_RECORD)) != 0) {
    __builtin_trap();
  }
  for (const FAVOURITE_RECORD& Record : Records) {
    if (FindReferencedControl(Record)) __builtin_trap();  // There are no forms here to find.
  }
  return 0;
}
