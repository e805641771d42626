// Logging in by PAP (RFC 1334) or by CHAP with MD5 (RFC 1994). We never ask the peer to do the same.
#pragma once

#include "platform/uefi/net/ipv4.h"
#include "platform/uefi/pool.h"
#include "update/net/client_protocols.h"
#include "update/net/ppp/lcp.h"

// What logging in by either protocol has: the account, the verdict, and patience with a silent peer.
class Login {
 public:
  enum class Outcome { Pending, Accepted, Refused };

  Login(const Login&) = delete;
  // A login that begins again forgets the verdict of the last.
  void Begin();
  // A peer that stays silent has refused.
  void Tick();
  Outcome Result() const { return mOutcome; }

 protected:
  Login(PppCarrier& Carrier, const PPPOE_CONFIG& Config) : mCarrier{Carrier}, mConfig{Config} {}
  ~Login() { WipeMemory(mConfig.Login_Password, sizeof(mConfig.Login_Password)); }

  // Only the answer to the request that we await counts, and only once.
  void Conclude(const LCP_PACKET& Answer, Outcome Verdict);

  PppCarrier& mCarrier;
  PPPOE_CONFIG mConfig;
  std::optional<uint8_t> mAwaitedIdentifier;

 private:
  bool mBegun = false;
  Outcome mOutcome = Outcome::Pending;
  unsigned mTicks = 0;
};

class PAP_SERVICE final : public Login {
 public:
  PAP_SERVICE(PppCarrier& Carrier, const PPPOE_CONFIG& Config) : Login{Carrier, Config} {}

  void PapSendAuthenticate();
  void PPP_PAP_Interpret(const LCP_PACKET& Packet);
};

// The peer may challenge us again at any time, so every challenge is answered.
class CHAP_SERVICE final : public Login {
 public:
  CHAP_SERVICE(PppCarrier& Carrier, const PPPOE_CONFIG& Config) : Login{Carrier, Config} {}

  void PPP_CHAP_Interpret(const LCP_PACKET& Packet);

 private:
  void ChapSendResponse(const LCP_PACKET& Challenge);
};
