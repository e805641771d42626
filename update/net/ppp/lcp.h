// PPP's link control protocol: agrees on the link, and learns how the peer wants us to log in.
#pragma once

#include "update/net/ppp/negotiation.h"

enum class PppAuthKind : uint8_t { None, Chap, Pap };

// How the peer's last request asked us to log in. One PPP link exists at a time.
inline PppAuthKind gPppAuthKind;

class LCP_SERVICE final : public Negotiation {
 public:
  explicit LCP_SERVICE(PppCarrier& Carrier);

  void PPP_LCP_Interpret(const LCP_PACKET& Packet);
  // For a session frame's payload, from its protocol field on.
  void LcpSendProtocolReject(ByteSpan Payload);

 private:
  Bytes RequestedOptions() const override;
  bool HasProperSize(const PppOption& Option) const override;
  Objections CheckRequest(const PppOptions& Options) override;
  void AdoptNak(const PppOptions& Options) override;
  bool DropRejected(const PppOptions& Options) override;
  void InterpretOther(const LCP_PACKET& Packet) override;

  void CheckAuthProtocol(ByteSpan Value, ByteWriter& Naks);
  void LcpSendEchoReply(const LCP_PACKET& Request);

  // Each is 0 once the peer has rejected its option.
  uint16_t mMru = PppoeMru;
  uint32_t mMagicNumber;
};
