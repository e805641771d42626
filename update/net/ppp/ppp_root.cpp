#include "update/net/ppp/ppp_root.h"

#include "update/net/base/debug.h"

PPP_ROOT::PPP_ROOT(PppCarrier& Carrier, const PPPOE_CONFIG& Config)
    : mLcp{Carrier}, mLogin{Carrier, Config}, mIpcp{Carrier, Config.RequestDns1, Config.RequestDns2} {
  mLcp.Listen();
}

void PPP_ROOT::Start() {
  NetDebugPrint("!!PPP LCP Configure Request!!\n");
  mLcp.SendConfigureRequest();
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
    NetDebugPrint("LCPCurrentState = %x\nreceived LCP code is %d\n", mLcp.State(), Packet.Code);
    return mLcp.Interpret(Packet);
  }
  if (!mLcp.IsOpen()) return;
  if (Protocol == PppProtocol::Pap) return mLogin.PPP_PAP_Interpret(Packet);
  if (Protocol == PppProtocol::Chap) return mLogin.PPP_CHAP_Interpret(Packet);
  NetDebugPrint("PPP NCP IP Interpret\n");
  mIpcp.Interpret(Packet);
}

void PPP_ROOT::Advance() {
  if (!mLcp.IsOpen()) {
    mPhase = PppPhase::Lcp;
    return mIpcp.Reset();
  }
  if (mPhase == PppPhase::Lcp) BeginAuthentication();
  if (mPhase != PppPhase::Ipcp && mLogin.Result() == Authentication::Outcome::Accepted) BeginIpcp();
}

void PPP_ROOT::BeginAuthentication() {
  NetDebugPrint("Set LCPCurrentState to OPEND\n");
  if (mLcp.AuthKind() != PppAuthKind::None) {
    const bool ByChap = mLcp.AuthKind() == PppAuthKind::Chap;
    NetDebugPrint("!!PPP %a Configure Request!!\n", ByChap ? "CHAP" : "PAP");
    mPhase = ByChap ? PppPhase::Chap : PppPhase::Pap;
  }
  mLogin.Begin(mLcp.AuthKind());
}

void PPP_ROOT::BeginIpcp() {
  NetDebugPrint("!!PPP IPCP Configure Request!!\n");
  mPhase = PppPhase::Ipcp;
  mIpcp.Listen();
  mIpcp.SendConfigureRequest();
}

void PPP_ROOT::Tick() {
  mLcp.Tick();
  if (IsAuthenticating()) mLogin.Tick();
  mIpcp.Tick();
}

bool PPP_ROOT::HasFailed() const {
  return mLcp.HasFailed() || mIpcp.HasFailed() ||
         (IsAuthenticating() && mLogin.Result() == Authentication::Outcome::Refused);
}
