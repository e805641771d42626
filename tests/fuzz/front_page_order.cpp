// "FPLayoutOrder": whatever it holds, each button of the start screen is placed exactly once.
#include <algorithm>

#include "gui/pages/start/front_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::vector<uint16_t> Order = PlanFrontPageOrder({Data, Size});
  std::ranges::sort(Order);
  for (size_t Index = 0; Index < FrontPageButtonCount; ++Index) {
    if (Order.size() != FrontPageButtonCount || Order[Index] != FrontPageRow::EnterSetup + Index) __builtin_trap();
  }
  return 0;
}
