// "LegacyDevOrder": whatever parses must be written back as the bytes that it came from.
#include "boot/legacy/legacy_order.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  constexpr size_t BbsCount = 200;
  const LegacyOrder Order = ParseLegacyOrder({Data, Size}, BbsCount);
  Bytes Written;
  for (const auto& Group : Order.Groups) Group.AppendTo(Written);
  const bool Whole = Written.size() == Size;
  if (Written.size() > Size || Whole == Order.Damaged || !std::equal(Written.begin(), Written.end(), Data))
    __builtin_trap();
  return 0;
}
