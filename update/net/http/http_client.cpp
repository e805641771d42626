#include "update/net/http/http_client.h"

#include "update/net/base/text.h"

EFI_STATUS HTTP_INSTANCE::Fetch(std::string_view Host, std::string_view Resource, size_t MaxSize, PoolBuffer& Body) {
  const auto Request = BuildHttpRequest(Host, Resource);
  if (!Request) return EFI_INVALID_PARAMETER;
  HttpResponse Response{MaxSize};
  EFI_STATUS Status = HttpGet(*Request, Response);

  // Servers close a connection that lies idle, as ours does while the user thinks.
  if (EFI_ERROR(Status) && Status != EFI_TIMEOUT && !Response.HasBegun()) {
    Status = Session.Connect(Path);
    if (!EFI_ERROR(Status)) Status = HttpGet(*Request, Response);
  }
  if (EFI_ERROR(Status)) {
    Session.TcpClose();  // What is left of this response must not be taken for the next.
    return Status;
  }
  Body = Response.TakeBody();
  return EFI_SUCCESS;
}

EFI_STATUS HTTP_INSTANCE::HttpGet(std::string_view Request, HttpResponse& Response) {
  NetDebugPrint("TransferData = %a\n", Request);
  const EFI_STATUS Status = Session.Transmit(ElementBytes(Request));
  NetDebugPrint("HttpTransmit Status = %r\n", Status);
  return EFI_ERROR(Status) ? TraceFailure(Status, "GET Fail\n") : HTTP_RecieveFile(Response);
}

EFI_STATUS HTTP_INSTANCE::HTTP_RecieveFile(HttpResponse& Response) {
  NetDebugPrint("HTTP ReceiveFile1\n");
  mTransfer = &Response;
  EFI_STATUS Status = EFI_SUCCESS;
  while (!EFI_ERROR(Status) && !Response.IsComplete()) {
    ByteSpan Segment;
    Status = TraceFailure(Session.Receive(Segment), "HTTP Receive Fail: %r\n");
    if (!EFI_ERROR(Status)) Status = Response.Feed(Segment);
    if (OnProgress) OnProgress();
  }
  mTransfer = nullptr;
  NetDebugPrint("ReceiveFile fin, Status = %r\n", Status);
  return Status;
}

EFI_STATUS EFIAPI HTTPInit(HTTP_PROTOCOL* This, HTTP_INSTANCE** Instance, EFI_IPv4_ADDRESS Station,
                           EFI_IPv4_ADDRESS SubnetMask) {
  constexpr uint16_t HttpPort = 80;
  NetDebugPrint("HTTP Init Start\n");
  *Instance = new HTTP_INSTANCE;
  (*Instance)->Path = {
      .Agent = This->ImageHandle, .StationAddress = Station, .SubnetMask = SubnetMask, .RemotePort = HttpPort};
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI HTTPConnect(HTTP_PROTOCOL*, EFI_HANDLE Device, const NET_ROUTE_CONFIG* Routes,
                              HTTP_INSTANCE* Instance) {
  if (!Device) return EFI_INVALID_PARAMETER;
  NetDebugPrint("HTTP Connect\n");
  Instance->Path.GoThrough(Device, Routes);
  Instance->Path.RemoteAddress = gResolvedAddress;
  const EFI_STATUS Status = Instance->Session.Connect(Instance->Path);
  if (!EFI_ERROR(Status)) NetDebugPrint("HTTP Start\n");
  return Status;
}

EFI_STATUS EFIAPI GET_Idx(HTTP_PROTOCOL*, HTTP_INSTANCE* Instance, const char* Host, const char* Path) {
  constexpr size_t MaxIndexSize = 1 << 20;
  PoolBuffer Body;
  const EFI_STATUS Status = Instance->Fetch(Host, Path, MaxIndexSize, Body);
  NetDebugPrint("HTTP_RecieveFile end, Status = %r\ncontentBufferSize = %d\n", Status, Body.size());
  if (EFI_ERROR(Status)) return Status;

  Instance->Index = AnalyzeIdx(AsText(Body));
  if (const IDX_DATA* Newest = NewestRelease(Instance->Index)) {
    NetDebugPrint("Final (HTTPptr->IdexDataptr)->Version = %04d\n", Newest->Version);
    NetDebugPrint("Final (HTTPptr->IdexDataptr)->ROMPath = %s\n", Newest->ROMPath);
    NetDebugPrint("Final (HTTPptr->IdexDataptr)->Name = %s\n", Newest->Name);
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI HTTPDisconnect(HTTP_PROTOCOL*, HTTP_INSTANCE* Instance) { return Instance->Session.Disconnect(); }
