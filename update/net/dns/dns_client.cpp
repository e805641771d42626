#include "update/net/dns/dns_client.h"

#include "update/net/base/timing.h"
#include "update/net/dns/dns_message.h"

EFI_STATUS EFIAPI DNSInit(DNS_PROTOCOL* This, DNS_INSTANCE** Instance, EFI_IPv4_ADDRESS SubnetMask) {
  constexpr uint16_t DnsPort = 53;
  NetDebugPrint("DNS Init Start\n");
  *Instance = new DNS_INSTANCE;
  (*Instance)->Path = {.Agent = This->ImageHandle,
                       .StationAddress = gDnsStationAddress,
                       .SubnetMask = SubnetMask,
                       .RemoteAddress = gDnsServerAddress,
                       .RemotePort = DnsPort};
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI DNSConnect(DNS_PROTOCOL*, EFI_HANDLE Device, const NET_ROUTE_CONFIG* Routes, DNS_INSTANCE* Instance) {
  if (!Device) return EFI_INVALID_PARAMETER;
  NetDebugPrint("DNS Connect start\n");
  Instance->Path.GoThrough(Device, Routes);
  return Instance->Session.Open(Instance->Path);
}

EFI_STATUS EFIAPI DNS_GetIPbyName(DNS_PROTOCOL*, DNS_INSTANCE* Instance, const char* Host) {
  if (!Instance->Session.IsOpen()) return EFI_NOT_STARTED;
  const auto TransactionId = static_cast<uint16_t>(NetTimeValue());
  NetDebugPrint("DNS_GetIPbyName TransactionID = %X\n", TransactionId);
  const auto Query = BuildDnsQuery(TransactionId, Host);
  if (!Query) return EFI_INVALID_PARAMETER;

  EFI_STATUS Status = Instance->Session.UdpTransmit(*Query);
  if (EFI_ERROR(Status)) return TraceFailure(Status, "DNSTransmit Fail\n");
  Bytes Answer;
  Status = Instance->Session.UDPReceive(Answer);
  if (EFI_ERROR(Status)) return TraceFailure(Status, "DNS Receive Fail: %r\n");
  NetDebugPrint("RxData size = %d\nRxData = %a\n", Answer.size(), HexDump(Answer));

  const auto Address = ParseDnsAnswer(*Query, Answer);
  if (!Address) return DNS_NO_ADDRESS;
  gResolvedAddress = *Address;
  NetDebugPrint("RemoteIP = %a\n", Dotted(*Address));
  return EFI_SUCCESS;
}
