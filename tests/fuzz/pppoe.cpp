// Ethernet frames, each behind its 16-bit length, for the PPPoE client and for the board's tunnel.
#include "board/network/tunnel.h"
#include "tests/host/machine.h"
#include "update/net/pppoe/pppoe_link.h"

namespace {

// This is the usual Ethernet limit: 14 bytes of header and 1500 of payload. The link's send
// callback traps on a longer frame.
constexpr size_t MaxFrameSize = 1514;
constexpr EthernetAddress Client{2, 0, 0, 0, 0, 1};
constexpr VorlanPppoeData Session{
    .ClientAddress = Client, .ServerAddress = {2, 0, 0, 0, 0, 2}, .WireSessionId = {0, 1}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Host::PowerOn();
  Host::Log().Recording = false;
  PppoeLink Link{Client, {.Login_Name = "name", .Login_Password = "secret"}, [](Bytes Frame) {
                   if (Frame.size() > MaxFrameSize) __builtin_trap();
                 }};
  Link.StartDiscovery();
  for (ByteReader In{{Data, Size}}; !In.AtEnd();) {
    const ByteSpan Frame = In.Bytes(In.U16());
    // A zero length stands for a clock tick, so the input itself decides when time passes between
    // frames.
    if (Frame.empty()) Link.Tick();
    ByteReader Contents{Frame};
    const auto Ethernet = EthernetHeader::Read(Contents);
    Link.Receive_PPPOE_Frame(Ethernet, Contents.Rest());

    // Unwrapping gets a buffer of its own, so Frame still holds the bytes as they came for the two
    // calls after it.
    Bytes Copy{Frame.begin(), Frame.end()};
    Board::UnwrapDatagram(Session, Copy);
    Board::WrapDatagram(Session, Frame);
    Board::AnswerArp(Session, Frame);
  }
  return 0;
}
