// PPP packets, each behind its 16-bit length. Whatever options we answer with must be well formed.
#include "tests/host/machine.h"
#include "update/net/ppp/ppp_root.h"

namespace {

struct CheckingCarrier final : PppCarrier {
  void SendPacket(PppProtocol Protocol, uint8_t Code, uint8_t, ByteSpan Data) override {
    const bool Negotiates = Protocol == PppProtocol::Lcp || Protocol == PppProtocol::Ipcp;
    // Only the codes up to ConfigureReject are checked as option lists; later codes may carry
    // other data.
    if (Negotiates && ControlCode{Code} <= ControlCode::ConfigureReject && !ParsePppOptions(Data)) __builtin_trap();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Host::PowerOn();
  Host::Log().Recording = false;
  CheckingCarrier Carrier;
  // The identifier is a global, so it is reset to keep one input's exchange from depending on the
  // input before it.
  gPppIdentifier = 0;
  PPP_ROOT Ppp{Carrier, {.Login_Name = "name", .Login_Password = "secret"}};
  Ppp.Start();
  for (ByteReader In{{Data, Size}}; !In.AtEnd();) {
    const ByteSpan Payload = In.Bytes(In.U16());
    // A zero length gives an empty payload, which first moves the clock and is then received as
    // well.
    if (Payload.empty()) Ppp.Tick();
    Ppp.Receive(Payload);
  }
  return 0;
}
