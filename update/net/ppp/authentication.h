// Logging in by PAP (RFC 1334) or by CHAP with MD5 (RFC 1994). We never ask the peer to do the same.
#pragma once

#include "platform/uefi/net/ipv4.h"
#include "platform/uefi/pool.h"
#include "update/net/client_protocols.h"
#include "update/net/ppp/lcp.h"

class Authentication {
 public:
  enum class Outcome { Pending, Accepted, Refused };

  Authentication(PppCarrier& Carrier, const PPPOE_CONFIG& Config) : mCarrier{Carrier}, mConfig{Config} {}
  Authentication(const Authentication&) = delete;
  ~Authentication() { WipeMemory(mConfig.Login_Password, sizeof(mConfig.Login_Password)); }

  // The request of PAP is then for the caller to send; CHAP waits for the peer's challenge.
  void Begin(PppAuthKind Kind);
  void PapSendAuthenticate();
  void PPP_PAP_Interpret(const LCP_PACKET& Packet);
  void PPP_CHAP_Interpret(const LCP_PACKET& Packet);
  // A peer that stays silent has refused.
  void Tick();

  Outcome Result() const { return mOutcome; }

 private:
  void ChapSendResponse(const LCP_PACKET& Challenge);
  void Conclude(PppAuthKind Kind, const LCP_PACKET& Answer, Outcome Verdict);

  PppCarrier& mCarrier;
  PPPOE_CONFIG mConfig;
  PppAuthKind mKind = PppAuthKind::None;
  Outcome mOutcome = Outcome::Pending;
  std::optional<uint8_t> mAwaitedIdentifier;
  unsigned mTicks = 0;
};
