#include "update/net/dns/dns_client.h"

#include "update/net/base/pool_new.h"
#include "update/net/base/timing.h"
#include "update/net/dns/dns_message.h"

EFI_STATUS EFIAPI DNSInit(DNS_PROTOCOL* This, DNS_INSTANCE** Instance, EFI_IPv4_ADDRESS SubnetMask) {
  constexpr uint16_t DnsPort = 53;
  NetDebugPrint("DNS Init Start\n");
  DNS_INSTANCE* Made = nullptr;
  if (const EFI_STATUS Status = NewInstance(Made); EFI_ERROR(Status)) return Status;
  Made->Session->Path = {.StationAddress = gDnsStationAddress,
                         .SubnetMask = SubnetMask,
                         .RemoteAddress = gDnsServerAddress,
                         .RemotePort = DnsPort};
  Made->ImageHandle = This->ImageHandle;
  Made->ControllerHandle = This->ControllerHandle;
  *Instance = Made;
  return EFI_SUCCESS;
}

void FreeDnsInstance(DNS_INSTANCE* Instance) {
  if (!Instance) return;
  PoolDelete(Instance->Session);
  gBS->FreePool(Instance);
}

EFI_STATUS EFIAPI DNSConnect(DNS_PROTOCOL*, EFI_HANDLE Device, const NET_ROUTE_CONFIG* Routes, DNS_INSTANCE* Instance) {
  if (!Device) return EFI_INVALID_PARAMETER;
  NetDebugPrint("DNS Connect start\n");
  Instance->RouteConfig = Routes;
  NetDebugPrint("Open UDP4 Protocol\n");
  UDP4_SESSION& Session = *Instance->Session;
  Session.Path.Agent = Instance->ImageHandle;
  Session.Path.GoThrough(Device, Routes);
  NetDebugPrint("DeviceHandle=%x\n", Device);
  const EFI_STATUS Status = Session.Open();
  Instance->Udp4CfgData = &Session.ConfigData();
  return Status;
}

EFI_STATUS EFIAPI DNS_GetIPbyName(DNS_PROTOCOL*, DNS_INSTANCE* Instance, const char* Host) {
  return LookUpHost(*Instance, Host, "DNS_GetIPbyName TransactionID = %X\n");
}

EFI_STATUS LookUpHost(DNS_INSTANCE& Instance, std::string_view Host, std::string_view Traced) {
  UDP4_SESSION& Session = *Instance.Session;
  if (!Session.IsOpen()) return EFI_NOT_STARTED;
  Instance.TransactionId = static_cast<uint16_t>(NetTimeValue());
  NetDebugPrint(Traced, Instance.TransactionId);
  const auto Query = BuildDnsQuery(Instance.TransactionId, Host);
  if (!Query) return EFI_INVALID_PARAMETER;

  EFI_STATUS Status = Session.UdpTransmit(*Query);
  if (EFI_ERROR(Status)) return TraceFailure(Status, "DNSTransmit Fail\n");
  NetDebugPrint("DNS Receive\n");
  Bytes Answer;
  Status = Session.UDPReceive(Answer);
  if (EFI_ERROR(Status)) return TraceFailure(Status, Status == EFI_TIMEOUT ? "DNS Receive Fail: %r\n" : "Fail x\n");
  NetDebugPrint("RxData size = %d\n", Answer.size());
  NetDebugPrint("RxData = ");
  for (const uint8_t Byte : Answer) NetDebugPrint("%x ", Byte);
  NetDebugPrint("\n");

  const auto Address = ParseDnsAnswer(*Query, Answer);
  if (!Address) return DNS_NO_ADDRESS;
  gResolvedAddress = *Address;
  NetDebugPrint("RemoteIP = %d.%d.%d.%d\n", (*Address)[0], (*Address)[1], (*Address)[2], (*Address)[3]);
  return EFI_SUCCESS;
}
