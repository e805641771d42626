// A PPP link: LCP, then logging in, then IPCP. The packet that ends one phase begins the next, so a peer can never be
// too quick for us.
#pragma once

#include <utility>

#include "update/net/ppp/authentication.h"
#include "update/net/ppp/ipcp.h"

enum class PppPhase : uint8_t { Lcp = 1, Pap, Chap, Ipcp };

class PPP_ROOT {
 public:
  PPP_ROOT(PppCarrier& Carrier, const PPPOE_CONFIG& Config);

  // Sends our first request. The peer's are answered even before.
  void Start();
  // A session frame's payload, from its protocol field on.
  void Receive(ByteSpan Payload);
  void Tick();

  PppPhase Phase() const { return mPhase; }
  bool IsOpen() const { return mIpcp.IsOpen(); }
  bool HasFailed() const;  // In the phase that it is in.
  const IPCP_SERVICE& Ipcp() const { return mIpcp; }

 private:
  void Dispatch(PppProtocol Protocol, const LCP_PACKET& Packet);
  // Sends the packet with which we begin the phase that the link is in.
  void PppOutput();
  void Advance();
  void BeginAuthentication();
  void BeginIpcp();
  bool IsAuthenticating() const { return mPhase == PppPhase::Pap || mPhase == PppPhase::Chap; }
  // Of the phase, while it is one of logging in.
  const Login& ActiveLogin() const;
  Login& ActiveLogin() { return const_cast<Login&>(std::as_const(*this).ActiveLogin()); }

  PppPhase mPhase = PppPhase::Lcp;
  LCP_SERVICE mLcp;
  PAP_SERVICE mPap;
  CHAP_SERVICE mChap;
  IPCP_SERVICE mIpcp;
};
