#include "update/net/ppp/ipcp.h"

#include "update/net/base/routes.h"

namespace {

enum IpcpOption : uint8_t { IpAddress = 3, PrimaryDnsAddress = 0x81, SecondaryDnsAddress = 0x83 };

EFI_IPv4_ADDRESS AddressIn(const PppOption& Option) {
  return ReadAt<EFI_IPv4_ADDRESS>(Option.Value).value_or(NoAddress);
}

void TraceRejected(const PppOption& Option, size_t Index, size_t Length) {
  switch (Option.Type) {
    case IpAddress:
      return NetDebugPrint("[NCP_IP_Configure_Reject_Check] NCP_IP_ADDRESS, Index = %x, ALLTypeLength = %x\n", Index,
                           Length);
    case PrimaryDnsAddress:
      return NetDebugPrint("[NCP_IP_Configure_Reject_Check] NCP_PRIMARY_DNS_ADDRESS, Index = %x, ALLTypeLength = %x\n",
                           Index, Length);
    case SecondaryDnsAddress:
      return NetDebugPrint(
          "[NCP_IP_Configure_Reject_Check] NCP_SECONDARY_DNS_ADDRESS, Index = %x, ALLTypeLength = %x\n", Index, Length);
  }
}

void TraceRequested(const PppOption& Option) {
  const EFI_IPv4_ADDRESS Address = AddressIn(Option);
  switch (Option.Type) {
    case IpAddress:
      return NetDebugPrint("PPPoE NCP_IP_ADDRESS IP = %d.%d.%d.%d\n", Address[0], Address[1], Address[2], Address[3]);
    case PrimaryDnsAddress:
      return NetDebugPrint("PPPoE NCP_PRIMARY_DNS_ADDRESS IP = %d.%d.%d.%d\n", Address[0], Address[1], Address[2],
                           Address[3]);
    case SecondaryDnsAddress:
      return NetDebugPrint("PPPoE NCP_SECONDARY_DNS_ADDRESS IP = %d.%d.%d.%d\n", Address[0], Address[1], Address[2],
                           Address[3]);
  }
}

}  // namespace

IPCP_SERVICE::IPCP_SERVICE(PppCarrier& Carrier, EFI_IPv4_ADDRESS PrimaryDns, EFI_IPv4_ADDRESS SecondaryDns)
    : Negotiation{Carrier, PppProtocol::Ipcp},
      mWishes{{IpAddress, {NoAddress}}, {PrimaryDnsAddress, {PrimaryDns}}, {SecondaryDnsAddress, {SecondaryDns}}} {}

void IPCP_SERVICE::IpcpInterpret(const LCP_PACKET& Packet) {
  NetDebugPrint("PPP NCP IP Interpret\n");
  const bool WasOpen = IsOpen();
  Interpret(Packet);
  if (!WasOpen && IsOpen()) NetDebugPrint("IPCP Current State = OPENED\n");
}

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
    TraceRequested(Option);
    if (Option.Type == IpAddress) continue;  // The peer's own, which we have no use for.
    if (mWishes.contains(Option.Type) && AddressIn(Option) != NoAddress) {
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
  size_t Index = 0;
  for (const PppOption& Option : Options) {
    const size_t Length = 2 + Option.Value.size();
    TraceRejected(Option, Index, Length);
    Index += Length;
    if (Option.Type == IpAddress) return false;
    if (mWishes.contains(Option.Type)) mWishes[Option.Type].Rejected = true;
  }
  return true;
}
