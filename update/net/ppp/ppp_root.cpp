#include "update/net/ppp/ppp_root.h"

#include "update/net/base/debug.h"

PPP_ROOT::PPP_ROOT(PppCarrier& Carrier, const PPPOE_CONFIG& Config)
    : mLcp{Carrier},
      mPap{Carrier, Config},
      mChap{Carrier, Config},
      mIpcp{Carrier, Config.RequestDns1, Config.RequestDns2} {
  NetDebugPrint("PPP Environment Init\n");
  gPppAuthKind = PppAuthKind::None;
  mLcp.Listen();
}

void PPP_ROOT::Start() {
  NetDebugPrint("!!PPP LCP Configure Request!!\n");
  PppOutput();
}

void PPP_ROOT::PppOutput() {
  NetDebugPrint("Check PPP Output\n");
  switch (mPhase) {
    case PppPhase::Lcp: NetDebugPrint("PPP LCP Configure Request\n"); return mLcp.LcpSendConfigReq();
    case PppPhase::Pap: return mPap.PapSendAuthenticate();
    case PppPhase::Chap: return;  // The peer's challenge comes first.
    case PppPhase::Ipcp: return mIpcp.LcpSendConfigReq();
  }
}

void PPP_ROOT::Receive(ByteSpan Payload) {
  ByteReader In{Payload};
  const PppProtocol Protocol = ReadPppProtocol(In);
  if (!In.Ok()) return;
  switch (Protocol) {
    case PppProtocol::Ip: return;  // The board's business.
    case PppProtocol::Lcp:
    case PppProtocol::Pap:
    case PppProtocol::Chap:
    case PppProtocol::Ipcp:
      if (const auto Packet = ParsePppPacket(In.Rest())) Dispatch(Protocol, *Packet);
      return Advance();
    default: return mLcp.LcpSendProtocolReject(Payload);
  }
}

void PPP_ROOT::Dispatch(PppProtocol Protocol, const LCP_PACKET& Packet) {
  if (Protocol == PppProtocol::Lcp) {
    return mLcp.PPP_LCP_Interpret(Packet);
  }
  if (!mLcp.IsOpen()) return;
  if (Protocol == PppProtocol::Pap) return mPap.PPP_PAP_Interpret(Packet);
  if (Protocol == PppProtocol::Chap) return mChap.PPP_CHAP_Interpret(Packet);
  mIpcp.IpcpInterpret(Packet);
}

void PPP_ROOT::Advance() {
  if (!mLcp.IsOpen()) {
    mPhase = PppPhase::Lcp;
    return mIpcp.Reset();
  }
  if (mPhase == PppPhase::Lcp) BeginAuthentication();
  if (mPhase != PppPhase::Ipcp && (!IsAuthenticating() || ActiveLogin().Result() == Login::Outcome::Accepted))
    BeginIpcp();
}

void PPP_ROOT::BeginAuthentication() {
  NetDebugPrint("Set LCPCurrentState to OPEND\n");
  if (gPppAuthKind == PppAuthKind::Chap) {
    NetDebugPrint("!!PPP CHAP Configure Request!!\n");
    mPhase = PppPhase::Chap;
    mChap.Begin();
  } else if (gPppAuthKind == PppAuthKind::Pap) {
    NetDebugPrint("!!PPP PAP Configure Request!!\n");
    mPhase = PppPhase::Pap;
    mPap.Begin();
    PppOutput();
  }
}

void PPP_ROOT::BeginIpcp() {
  mPhase = PppPhase::Ipcp;
  mIpcp.Listen();
  NetDebugPrint("IPCP CurrentState set to REQ_SENT\n");
  NetDebugPrint("!!PPP IPCP Configure Request!!\n");
  PppOutput();
}

void PPP_ROOT::Tick() {
  mLcp.Tick();
  if (IsAuthenticating()) ActiveLogin().Tick();
  mIpcp.Tick();
}

bool PPP_ROOT::HasFailed() const {
  return mLcp.HasFailed() || mIpcp.HasFailed() ||
         (IsAuthenticating() && ActiveLogin().Result() == Login::Outcome::Refused);
}

const Login& PPP_ROOT::ActiveLogin() const {
  if (mPhase == PppPhase::Pap) return mPap;
  return mChap;
}
