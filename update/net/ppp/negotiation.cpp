#include "update/net/ppp/negotiation.h"

#include <algorithm>

#include "update/net/base/debug.h"

namespace {

using enum PppState;

constexpr unsigned ResendTicks = 3 * PppTicksPerSecond;
constexpr unsigned MaxResends = 10;

}  // namespace

void Negotiation::Send(ControlCode Code, uint8_t Identifier, ByteSpan Data) {
  mCarrier.SendPacket(mProtocol, static_cast<uint8_t>(Code), Identifier, Data);
}

void Negotiation::LcpSendConfigReq() {
  NetDebugPrint(mProtocol == PppProtocol::Lcp ? "LCP Send Config Req\n" : "NCP_IP_Send_Config_Req\n");
  mRequestIdentifier = ++gPppIdentifier;
  mTicksSinceRequest = 0;
  Send(ControlCode::ConfigureRequest, *mRequestIdentifier, RequestedOptions());
}

void Negotiation::LcpSendTerminateReq() { Send(ControlCode::TerminateRequest, ++gPppIdentifier, {}); }

void Negotiation::LcpSendTerminateAck(const LCP_PACKET& Request) {
  Send(ControlCode::TerminateAck, Request.Identifier, Request.Data);
}

void Negotiation::LcpSendCodeReject(const LCP_PACKET& Packet) {
  Send(ControlCode::CodeReject, Packet.Identifier, Packet.Whole);
}

void Negotiation::LcpSendAck(const LCP_PACKET& Request) {
  NetDebugPrint("LCP Send ACK Message\n");
  Send(ControlCode::ConfigureAck, Request.Identifier, Request.Data);
}

void Negotiation::LcpSendNak(const LCP_PACKET& Request, ByteSpan Options) {
  NetDebugPrint("LCP Send NACK Message\n");
  Send(ControlCode::ConfigureNak, Request.Identifier, Options);
}

void Negotiation::LcpSendReject(const LCP_PACKET& Request, ByteSpan Options) {
  Send(ControlCode::ConfigureReject, Request.Identifier, Options);
}

// The peer's acknowledgement of an earlier request no longer counts. Ours of its request does, until the link opened.
void Negotiation::RequestAgain() {
  if (mState != AckSent) mState = RequestSent;
  LcpSendConfigReq();
}

void Negotiation::GiveUp() {
  if (IsOpen()) LcpSendTerminateReq();
  mState = IsOpen() ? Stopping : Stopped;
}

void Negotiation::Tick() {
  if (!IsRunning() || IsOpen() || !mRequestIdentifier || ++mTicksSinceRequest < ResendTicks) return;
  if (++mResends > MaxResends) return GiveUp();
  RequestAgain();
}

void Negotiation::Interpret(const LCP_PACKET& Packet) {
  if (mState < Stopping) return;
  switch (ControlCode{Packet.Code}) {
    case ControlCode::ConfigureRequest:
    case ControlCode::ConfigureAck:
    case ControlCode::ConfigureNak:
    case ControlCode::ConfigureReject: return InterpretConfigure(Packet);
    case ControlCode::TerminateRequest: return OnTerminateRequest(Packet);
    case ControlCode::TerminateAck: return OnTerminateAck();
    default: return InterpretOther(Packet);
  }
}

void Negotiation::InterpretConfigure(const LCP_PACKET& Packet) {
  const auto Options = ParsePppOptions(Packet.Data);
  if (!IsRunning() || !Options) return;
  // An option of a known type but the wrong size is refused alone, so that the peer can go on without it at once.
  PppOptions Sound, Malformed;
  for (const PppOption& Option : *Options) (HasProperSize(Option) ? Sound : Malformed).push_back(Option);

  const ControlCode Code{Packet.Code};
  if (Code == ControlCode::ConfigureRequest) return OnRequest(Packet, Sound, Malformed);
  if (Packet.Identifier != mRequestIdentifier) return;
  if (Code == ControlCode::ConfigureAck) {
    if (Malformed.empty()) OnAck();  // Ours were all sound, so this acknowledges something else.
    return;
  }
  if (Code == ControlCode::ConfigureNak) {
    AdoptNak(Sound);
  } else if (!DropRejected(*Options)) {
    return GiveUp();
  }
  RequestAgain();
}

void Negotiation::OnRequest(const LCP_PACKET& Packet, const PppOptions& Options, const PppOptions& Malformed) {
  if (IsOpen()) RequestAgain();
  auto [Naks, Rejects] = CheckRequest(Options);
  for (const PppOption& Option : Malformed) AppendOption(Rejects, Option);
  if (!Naks.Size() && !Rejects.Size()) {
    LcpSendAck(Packet);
    mState = mState == AckReceived ? Opened : AckSent;
    return;
  }
  if (Naks.Size()) {
    LcpSendNak(Packet, Naks.Span());
  } else {
    LcpSendReject(Packet, Rejects.Span());
  }
  if (mState == AckSent) mState = RequestSent;
}

void Negotiation::OnAck() {
  if (mState == RequestSent) {
    mState = AckReceived;
  } else if (mState == AckSent) {
    mState = Opened;
  } else {
    RequestAgain();
  }
}

void Negotiation::OnTerminateRequest(const LCP_PACKET& Packet) {
  LcpSendTerminateAck(Packet);
  mState = mState == Stopping ? Starting : IsOpen() ? Stopping : RequestSent;
}

void Negotiation::OnTerminateAck() {
  if (mState == Stopping) {
    mState = Stopped;
  } else if (mState == AckReceived) {
    mState = RequestSent;
  } else if (IsOpen()) {
    RequestAgain();
  }
}
