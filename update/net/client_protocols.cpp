#include "update/net/client_protocols.h"

#include "resources/settings.h"
#include "update/net/base/pool_new.h"
#include "update/net/base/text.h"
#include "update/net/cable.h"
#include "update/net/dns/dns_client.h"
#include "update/net/http/download.h"
#include "update/net/pppoe/pppoe_service.h"

namespace {

EFI_STATUS ListAdapters(const EFI_GUID& Service, size_t* Count, EFI_HANDLE** Handles, std::string_view Failure) {
  return TraceFailure(gBS->LocateHandleBuffer(ByProtocol, &Service, nullptr, Count, Handles), Failure);
}

// Cable

EFI_STATUS EFIAPI CableDeviceHandle(CABLE_PROTOCOL*, size_t* Count, EFI_HANDLE** Handles) {
  return ListAdapters(EFI_DHCP4_PROTOCOL::ServiceGuid, Count, Handles,
                      "Locate Handle Buffer support Ip4 Config2 = %r\n");
}

EFI_STATUS EFIAPI CableStop(CABLE_PROTOCOL*) { return EFI_SUCCESS; }

constinit CABLE_PROTOCOL gCable{.DeviceHandle = CableDeviceHandle, .Start = Cable_Init, .Stop = CableStop};

// PPPoE

EFI_STATUS EFIAPI PppoeDeviceHandle(PPPOE_PROTOCOL*, size_t* Count, EFI_HANDLE** Handles) {
  return ListAdapters(EFI_MANAGED_NETWORK_PROTOCOL::ServiceGuid, Count, Handles, "Error: Locate Handle Buffer = %r\n");
}

EFI_STATUS EFIAPI PPPOEInit(PPPOE_PROTOCOL* This, EFI_HANDLE Controller, PPPOE_SERVICE** Instance,
                            PPPOE_CONFIG* Config) {
  NetDebugPrint("PPPOE Start\n");
  if (!Controller) return EFI_INVALID_PARAMETER;
  NetDebugPrint("PPPOE Environment Init\n");
  PPPOE_SERVICE* Service = PoolNew<PPPOE_SERVICE>(This->ImageHandle);
  if (!Service) return TraceFailure(EFI_OUT_OF_RESOURCES, "EFI OUT OF RESOURCES\n");
  const EFI_STATUS Status = Service->Init(Controller, *Config);
  if (EFI_ERROR(Status)) {
    FreePppoeService(Service);
    return TraceFailure(Status, "PPPOE Environment Init Fail = %r\n");
  }
  *Instance = Service;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Discovery(PPPOE_PROTOCOL*, PPPOE_SERVICE* Instance) { return Instance->Discovery(); }

EFI_STATUS EFIAPI Session(PPPOE_PROTOCOL*, PPPOE_SERVICE* Instance, EFI_IPv4_ADDRESS* Client,
                          EFI_IPv4_ADDRESS* DnsServer) {
  return Instance->Session(*Client, *DnsServer);
}

EFI_STATUS EFIAPI PPPOE_Stop(PPPOE_PROTOCOL*, PPPOE_SERVICE* Instance) { return Instance->Stop(); }

constinit PPPOE_PROTOCOL gPppoe{.DeviceHandle = PppoeDeviceHandle,
                                .PPPOEInit = PPPOEInit,
                                .Discovery = Discovery,
                                .Session = Session,
                                .PPPOE_Stop = PPPOE_Stop};

// DNS

EFI_STATUS EFIAPI DNSDeviceHandle(DNS_PROTOCOL*, size_t* Count, EFI_HANDLE** Handles) {
  return ListAdapters(EFI_UDP4_PROTOCOL::ServiceGuid, Count, Handles, "DNS : Locate Handle Buffer = %r\n");
}

EFI_STATUS EFIAPI DNS_GetIdxIPbyName(DNS_PROTOCOL*, DNS_INSTANCE* Instance) {
  return LookUpHost(*Instance, Settings::UpdateHost, "DNS_GetIdxIPbyName TransactionID = %X\n");
}

constinit DNS_PROTOCOL gDns{.DNSDeviceHandle = DNSDeviceHandle,
                            .DNSInit = DNSInit,
                            .DNSConnect = DNSConnect,
                            .GetIPbyName = DNS_GetIPbyName,
                            .DNS_GetIdxIPbyName = DNS_GetIdxIPbyName};

// HTTP

EFI_STATUS EFIAPI HttpDeviceHandle(HTTP_PROTOCOL*, size_t* Count, EFI_HANDLE** Handles) {
  return ListAdapters(EFI_TCP4_PROTOCOL::ServiceGuid, Count, Handles, "HTTP : Locate Handle Buffer = %r\n");
}

constinit HTTP_PROTOCOL gHttp{.DeviceHandle = HttpDeviceHandle,
                              .StrToIpv4 = StrToIpv4,
                              .HTTPInit = HTTPInit,
                              .HTTPConnect = HTTPConnect,
                              .GET_Idx = GET_Idx,
                              .HTTPDisconnect = HTTPDisconnect,
                              .FileName = gUsbFileName};

constinit DOWNLOAD_PROTOCOL gDownload{.Download_File = Download_File, .GetDownloadProgress = GetDownloadProgress};

EFI_HANDLE gClientHandle;
NetworkClient gClient;

// The client works without the handle database, so a record that could not be installed is used directly.
template <typename Protocol>
Protocol* Open(Protocol& Record) {
  void* Interface = nullptr;
  gBS->OpenProtocol(gClientHandle, &Protocol::Guid, &Interface, gImageHandle, gClientHandle,
                    EFI_OPEN_PROTOCOL_BY_DRIVER);
  return Interface ? static_cast<Protocol*>(Interface) : &Record;
}

}  // namespace

const NetworkClient& InstallNetworkClientProtocols() {
  if (gClientHandle) return gClient;
  gBS->InstallMultipleProtocolInterfaces(&gClientHandle, &gDns.Guid, &gDns, &gHttp.Guid, &gHttp, &gPppoe.Guid, &gPppoe,
                                         &gCable.Guid, &gCable, &gDownload.Guid, &gDownload, nullptr);
  gCable.ImageHandle = gPppoe.ImageHandle = gDns.ImageHandle = gHttp.ImageHandle = gImageHandle;
  gPppoe.ControllerHandle = gDns.ControllerHandle = gHttp.ControllerHandle = gClientHandle;
  gClient = {Open(gCable), Open(gPppoe), Open(gDns), Open(gHttp), Open(gDownload)};
  return gClient;
}
