// A driver's answer to a configuration request.
#include <cstdlib>

#include "engine/variables/config_strings.h"
#include "platform/uefi/text/print.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::u16string Answer = Widen({reinterpret_cast<const char*>(Data), Size});
  for (const size_t Width : {1, 8, 21}) {
    for (const auto& Value : {DecodeBufferResult(Answer, 2, Width), DecodeNameValueResult(Answer, u"Name", Width)}) {
      // A decoder may refuse the answer, but a value that it returns must have exactly the size
      // asked for, in both forms of the answer.
      if (Value && Value->size() != Width) std::abort();
    }
  }
  return 0;
}
