#include "update/net/http/http_client.h"

#include "update/net/base/pool_new.h"
#include "update/net/base/text.h"

namespace {

const HttpResponse* gTransfer;

EFI_STATUS HTTP_RecieveFile(TCP4_SESSION& Session, HttpResponse& Response) {
  NetDebugPrint("HTTP ReceiveFile1\n");
  gTransfer = &Response;
  EFI_STATUS Status = EFI_SUCCESS;
  while (!EFI_ERROR(Status) && !Response.IsComplete()) {
    ByteSpan Segment;
    Status = TraceFailure(Session.Receive(Segment), Response.HasBegun() ? "Fail1\n" : "HTTP Receive Fail: %r\n");
    if (!EFI_ERROR(Status)) Status = TraceFailure(Response.Feed(Segment), "Fail6\n");
    if (Session.OnSegment) Session.OnSegment();
  }
  gTransfer = nullptr;
  NetDebugPrint("ReceiveFile fin, Status = %r\n", Status);
  return Status;
}

EFI_STATUS HttpGet(TCP4_SESSION& Session, std::string_view Request, std::string_view NotSent, HttpResponse& Response) {
  NetDebugPrint("TransferData = %a\n", Request);
  const EFI_STATUS Status = Session.HttpTransmit(ElementBytes(Request));
  NetDebugPrint("HttpTransmit Status = %r\n", Status);
  if (!EFI_ERROR(Status)) return HTTP_RecieveFile(Session, Response);
  NetDebugPrint("GET Fail\n");
  return TraceFailure(Status, NotSent);
}

}  // namespace

const HttpResponse* TransferUnderWay() { return gTransfer; }

EFI_STATUS HttpFetch(HTTP_INSTANCE& Instance, std::string_view Host, std::string_view Resource,
                     std::string_view NotSent, FetchLimit Limit, PoolBuffer& Body) {
  const auto Request = BuildHttpRequest(Host, Resource);
  if (!Request) return EFI_INVALID_PARAMETER;
  const Event Deadline = Event::CreateTimerEvent(TimerRelative, Limit.Time);
  const WaitWatch Overdue{[&] { return Deadline.Fired() ? EFI_TIMEOUT : EFI_SUCCESS; }};
  TCP4_SESSION& Session = *Instance.Session;
  HttpResponse Response{Limit.Size};
  EFI_STATUS Status = HttpGet(Session, *Request, NotSent, Response);

  // Servers close a connection that lies idle, as ours does while the user thinks. A wait that was cut short is not
  // such a case.
  const bool WasCut = Status == EFI_TIMEOUT || Status == EFI_ABORTED || Status == EFI_NO_MEDIA;
  if (EFI_ERROR(Status) && !WasCut && !Response.HasBegun()) {
    Status = Session.Connect();
    if (!EFI_ERROR(Status)) Status = HttpGet(Session, *Request, NotSent, Response);
  }
  if (EFI_ERROR(Status)) {
    Session.TcpClose();  // What is left of this response must not be taken for the next.
    return Status;
  }
  Body = Response.TakeBody();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI HTTPInit(HTTP_PROTOCOL* This, HTTP_INSTANCE** Instance, EFI_IPv4_ADDRESS Station,
                           EFI_IPv4_ADDRESS SubnetMask) {
  constexpr uint16_t HttpPort = 80;
  NetDebugPrint("HTTP Init Start\n");
  HTTP_INSTANCE* Made = nullptr;
  if (const EFI_STATUS Status = NewInstance(Made); EFI_ERROR(Status)) return Status;
  Made->Session->Path = {.StationAddress = Station, .SubnetMask = SubnetMask, .RemotePort = HttpPort};
  Made->ImageHandle = This->ImageHandle;
  Made->ControllerHandle = This->ControllerHandle;
  *Instance = Made;
  return EFI_SUCCESS;
}

void FreeHttpInstance(HTTP_INSTANCE* Instance) {
  if (!Instance) return;
  PoolDelete(Instance->Session);
  FreeIdx(Instance->IdexDataptr);
  FreeAndNull(Instance->Rom);
  FreeAndNull(Instance->ZipData);
  gBS->FreePool(Instance);
}

EFI_STATUS EFIAPI HTTPConnect(HTTP_PROTOCOL*, EFI_HANDLE Device, const NET_ROUTE_CONFIG* Routes,
                              HTTP_INSTANCE* Instance) {
  if (!Device) return EFI_INVALID_PARAMETER;
  NetDebugPrint("HTTP Connect\n");
  Instance->RouteConfig = Routes;
  NetDebugPrint("Open Protocol\n");
  TCP4_SESSION& Session = *Instance->Session;
  Session.Path.Agent = Instance->ImageHandle;
  Session.Path.GoThrough(Device, Routes);
  Session.Path.RemoteAddress = gResolvedAddress;
  NetDebugPrint("DeviceHandle=%x\n", Device);
  const EFI_STATUS Status = Session.Connect();
  Instance->Tcp4CfgData = &Session.ConfigData();
  if (!EFI_ERROR(Status)) NetDebugPrint("HTTP Start\n");
  return Status;
}

EFI_STATUS EFIAPI GET_Idx(HTTP_PROTOCOL*, HTTP_INSTANCE* Instance, const char* Host, const char* Path) {
  constexpr FetchLimit IndexLimit{.Size = 1 << 20, .Time = TimerSeconds(30)};
  PoolBuffer Body;
  const EFI_STATUS Status = HttpFetch(*Instance, Host, Path, "HTTP_GET cmd fail\n", IndexLimit, Body);
  NetDebugPrint("GET_Idx Status = %r\n", Status);
  NetDebugPrint("HTTP_RecieveFile end, Status = %r\n", Status);
  NetDebugPrint("contentBufferSize = %d\n", Body.size());
  if (EFI_ERROR(Status)) return Status;

  FreeIdx(std::exchange(Instance->IdexDataptr, nullptr));
  Instance->IdexDataptr = AnalyzeIdx(AsText(Body), Instance->IndexCount);
  if (!Instance->IdexDataptr) return EFI_OUT_OF_RESOURCES;
  if (const IDX_DATA* Newest = NewestRelease({Instance->IdexDataptr, Instance->IndexCount})) {
    NetDebugPrint("Final (HTTPptr->IdexDataptr)->Module_name = %s\n", Newest->Module_name);
    NetDebugPrint("Final (HTTPptr->IdexDataptr)->Version = %04d\n", Newest->Version);
    NetDebugPrint("Final (HTTPptr->IdexDataptr)->ROMPath = %s\n", Newest->ROMPath);
    NetDebugPrint("Final (HTTPptr->IdexDataptr)->Name = %s\n", Newest->Name);
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI HTTPDisconnect(HTTP_PROTOCOL*, HTTP_INSTANCE* Instance) { return Instance->Session->Disconnect(); }
