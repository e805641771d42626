// PPP's IP control protocol: asks the peer for our address and for name servers (RFC 1332, RFC 1877).
#pragma once

#include <map>

#include "platform/uefi/net/ipv4.h"
#include "update/net/ppp/negotiation.h"

class IPCP_SERVICE final : public Negotiation {
 public:
  // The name servers are those that we propose; 0.0.0.0 asks for the peer's.
  IPCP_SERVICE(PppCarrier& Carrier, EFI_IPv4_ADDRESS PrimaryDns, EFI_IPv4_ADDRESS SecondaryDns);

  void IpcpInterpret(const LCP_PACKET& Packet);
  EFI_IPv4_ADDRESS LocalAddress() const;
  EFI_IPv4_ADDRESS PrimaryDns() const;

 private:
  struct Wish {
    EFI_IPv4_ADDRESS Address;
    bool Rejected = false;
  };

  Bytes RequestedOptions() const override;
  bool HasProperSize(const PppOption& Option) const override;
  Objections CheckRequest(const PppOptions& Options) override;
  void AdoptNak(const PppOptions& Options) override;
  bool DropRejected(const PppOptions& Options) override;

  std::map<uint8_t, Wish> mWishes;  // By option type.
};
