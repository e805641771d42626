#include "update/net/ppp/ipcp.h"

#include "update/net/base/routes.h"

namespace {

enum IpcpOption : uint8_t { IpAddress = 3, PrimaryDnsAddress = 0x81, SecondaryDnsAddress = 0x83 };

EFI_IPv4_ADDRESS AddressIn(const PppOption& Option) {
  return ReadAt<EFI_IPv4_ADDRESS>(Option.Value).value_or(NoAddress);
}

}  // namespace

IPCP_SERVICE::IPCP_SERVICE(PppCarrier& Carrier, EFI_IPv4_ADDRESS PrimaryDns, EFI_IPv4_ADDRESS SecondaryDns)
    : Negotiation{Carrier, PppProtocol::Ipcp},
      mWishes{{IpAddress, {NoAddress}}, {PrimaryDnsAddress, {PrimaryDns}}, {SecondaryDnsAddress, {SecondaryDns}}} {}

EFI_IPv4_ADDRESS IPCP_SERVICE::LocalAddress() const { return mWishes.at(IpAddress).Address; }

EFI_IPv4_ADDRESS IPCP_SERVICE::PrimaryDns() const { return mWishes.at(PrimaryDnsAddress).Address; }

Bytes IPCP_SERVICE::RequestedOptions() const {
  ByteWriter Options;
  for (const auto& [Type, Wanted] : mWishes) {
    if (!Wanted.Rejected) AppendOption(Options, {Type, Wanted.Address});
  }
  return Options.Take();
}

bool IPCP_SERVICE::HasProperSize(const PppOption& Option) const {
  return !mWishes.contains(Option.Type) || Option.Value.size() == sizeof(EFI_IPv4_ADDRESS);
}

Negotiation::Objections IPCP_SERVICE::CheckRequest(const PppOptions& Options) {
  NetDebugPrint("NCP_Configure_Req_Check\n");
  Objections Found;
  for (const PppOption& Option : Options) {
    if (Option.Type == IpAddress) {  // The peer's own, which we have no use for.
      NetDebugPrint("PPPoE NCP_IP_ADDRESS IP = %a\n", Dotted(AddressIn(Option)));
    } else if (mWishes.contains(Option.Type) && AddressIn(Option) != NoAddress) {
      mWishes[Option.Type].Address = AddressIn(Option);
    } else {
      AppendOption(Found.Rejects, Option);
    }
  }
  return Found;
}

// Options that we never asked for are no business of a Nak, so they are passed over.
void IPCP_SERVICE::AdoptNak(const PppOptions& Options) {
  for (const PppOption& Option : Options) {
    if (mWishes.contains(Option.Type)) mWishes[Option.Type].Address = AddressIn(Option);
  }
}

bool IPCP_SERVICE::DropRejected(const PppOptions& Options) {
  NetDebugPrint("NCP_IP_Configure_Reject_Check\n");
  for (const PppOption& Option : Options) {
    if (Option.Type == IpAddress) return false;
    if (mWishes.contains(Option.Type)) mWishes[Option.Type].Rejected = true;
  }
  return true;
}
