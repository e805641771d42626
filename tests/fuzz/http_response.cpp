// What a web server answers. The first byte says how long the segments are.
#include "platform/uefi/formats/bytes.h"
#include "tests/host/machine.h"
#include "update/net/http/http_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Host::PowerOn();
  Host::Log().Recording = false;
  ByteReader In{{Data, Size}};
  const size_t SegmentSize = In.U8() + 1u;
  HttpResponse Response{1 << 20};
  while (!In.AtEnd() && !Response.IsComplete()) {
    if (EFI_ERROR(Response.Feed(In.Bytes(std::min(SegmentSize, In.Remaining()))))) break;
  }
  if (Response.Received() > Response.Total()) __builtin_trap();
  return 0;
}
