#include "update/net/ppp/lcp.h"

#include <algorithm>

#include "update/net/base/debug.h"
#include "update/net/base/timing.h"

namespace {

enum LcpOption : uint8_t { Mru = 1, Accm, AuthProtocol, MagicNumber = 5, Pfc = 7, Acfc, FcsAlternatives };

constexpr uint8_t ChapWithMd5[] = {0xC2, 0x23, 5};
constexpr uint8_t Pap[] = {0xC0, 0x23};

// The clock may not have moved since the last one was drawn, and 0 stands for having none.
uint32_t MagicNumberOtherThan(uint32_t Taken) {
  uint32_t Number = NetTimeValue();
  while (Number == Taken || Number == 0) ++Number;
  return Number;
}

void AppendMagicNumber(ByteWriter& Options, uint32_t Number) {
  AppendOption(Options, {MagicNumber, ByteWriter{}.U32Be(Number).Span()});
}

}  // namespace

LCP_SERVICE::LCP_SERVICE(PppCarrier& Carrier)
    : Negotiation{Carrier, PppProtocol::Lcp}, mMagicNumber{MagicNumberOtherThan(0)} {}

void LCP_SERVICE::PPP_LCP_Interpret(const LCP_PACKET& Packet) {
  NetDebugPrint("LCPCurrentState = %x\n", State());
  NetDebugPrint("PPP_LCP_Interpret\n");
  switch (State()) {
    case PppState::Stopping: NetDebugPrint("LCP Stopping State\n"); break;
    case PppState::RequestSent: NetDebugPrint("LCP Req Sent State\n"); break;
    case PppState::AckReceived: NetDebugPrint("LCP Ack Rcvd State\n"); break;
    case PppState::AckSent: NetDebugPrint("LCP Ack Sent State\n"); break;
    case PppState::Opened: NetDebugPrint("LCP Open State\n"); break;
    default: return;  // Nothing is negotiated in the others.
  }
  NetDebugPrint("received LCP code is %d\n", Packet.Code);
  Interpret(Packet);
}

Bytes LCP_SERVICE::RequestedOptions() const {
  ByteWriter Options;
  if (mMru) AppendOption(Options, {Mru, ByteWriter{}.U16Be(mMru).Span()});
  if (mMagicNumber) AppendMagicNumber(Options, mMagicNumber);
  return Options.Take();
}

bool LCP_SERVICE::HasProperSize(const PppOption& Option) const {
  switch (Option.Type) {
    case Mru: return Option.Value.size() == sizeof(mMru);
    case MagicNumber: return Option.Value.size() == sizeof(mMagicNumber);
    case AuthProtocol: return Option.Value.size() >= sizeof(PppProtocol);
    default: return true;
  }
}

Negotiation::Objections LCP_SERVICE::CheckRequest(const PppOptions& Options) {
  NetDebugPrint("LCP_Configure_Req_Check\n");
  Objections Found;
  gPppAuthKind = PppAuthKind::None;
  for (const PppOption& Option : Options) {
    switch (Option.Type) {
      case AuthProtocol: CheckAuthProtocol(Option.Value, Found.Naks); break;
      case MagicNumber:  // Our own means that the link may be looped back.
        if (ByteReader{Option.Value}.U32Be() == mMagicNumber)
          AppendMagicNumber(Found.Naks, MagicNumberOtherThan(mMagicNumber));
        break;
      case Mru:
      case Accm:
      case Pfc:
      case Acfc:
      case FcsAlternatives: break;
      default: AppendOption(Found.Rejects, Option);
    }
  }
  return Found;
}

void LCP_SERVICE::CheckAuthProtocol(ByteSpan Value, ByteWriter& Naks) {
  const PppProtocol Protocol{ByteReader{Value}.U16Be()};
  if (std::ranges::equal(Value, ChapWithMd5)) {
    NetDebugPrint("PPP_CHAP_PROTOCOL\n");
    gPppAuthKind = PppAuthKind::Chap;
  } else if (Protocol == PppProtocol::Pap) {
    NetDebugPrint("PPP_PAP_PROTOCOL\n");
    gPppAuthKind = PppAuthKind::Pap;
  } else {
    AppendOption(Naks, {AuthProtocol, Protocol == PppProtocol::Chap ? ByteSpan{ChapWithMd5} : ByteSpan{Pap}});
  }
}

// A peer that offers our own magic number may be ourselves, seen through a looped link: we draw another one.
void LCP_SERVICE::AdoptNak(const PppOptions& Options) {
  for (const PppOption& Option : Options) {
    ByteReader Value{Option.Value};
    if (Option.Type == Mru) mMru = std::min(Value.U16Be(), PppoeMru);
    if (Option.Type != MagicNumber) continue;
    const uint32_t Offered = Value.U32Be();
    mMagicNumber = Offered != mMagicNumber ? Offered : MagicNumberOtherThan(Offered);
  }
}

bool LCP_SERVICE::DropRejected(const PppOptions& Options) {
  for (const PppOption& Option : Options) {
    if (Option.Type == Mru) mMru = 0;
    if (Option.Type == MagicNumber) mMagicNumber = 0;
  }
  return true;
}

void LCP_SERVICE::InterpretOther(const LCP_PACKET& Packet) {
  const ControlCode Code{Packet.Code};
  if (Code == ControlCode::CodeReject) return GiveUp();
  if (Code == ControlCode::EchoRequest) return LcpSendEchoReply(Packet);
  if (Code == ControlCode::DiscardRequest || (Code == ControlCode::EchoReply && IsOpen())) return;
  Negotiation::InterpretOther(Packet);
}

void LCP_SERVICE::LcpSendEchoReply(const LCP_PACKET& Request) {
  if (!IsRunning() || Request.Data.size() < sizeof(mMagicNumber)) return;
  NetDebugPrint("LCP Send Echo Reply\n");
  Send(ControlCode::EchoReply, Request.Identifier,
       ByteWriter{}.U32Be(mMagicNumber).Append(Request.Data.subspan(sizeof(mMagicNumber))).Span());
}

void LCP_SERVICE::LcpSendProtocolReject(ByteSpan Payload) {
  constexpr size_t IdentifierOffset = 3;  // If the unknown protocol is a control protocol too.
  Send(ControlCode::ProtocolReject, ReadAt<uint8_t>(Payload, IdentifierOffset).value_or(0), Payload);
}
