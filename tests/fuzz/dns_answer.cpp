// What a name server answers.
#include "tests/host/machine.h"
#include "update/net/dns/dns_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Host::PowerOn();
  Host::Log().Recording = false;
  // The query is the same for each input, so only the answer's bytes vary.
  ParseDnsAnswer(*BuildDnsQuery(0x1234, "a.test"), {Data, Size});
  return 0;
}
