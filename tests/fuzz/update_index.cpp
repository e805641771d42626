// The update server's index. No path from it may add a line to the request for that file.
#include "update/net/http/update_index.h"
#include "tests/host/machine.h"
#include "update/net/base/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Host::PowerOn();
  Host::Log().Recording = false;
  uint8_t Count = 0;
  IDX_DATA* Index = AnalyzeIdx(AsText({Data, Size}), Count);
  for (const IDX_DATA& Entry : std::span{Index, Count}) {
    if ((std::u16string{Entry.ROMPath} + Entry.Name).find_first_of(u"\r\n") != std::u16string::npos) __builtin_trap();
  }
  FreeIdx(Index);
  return 0;
}
