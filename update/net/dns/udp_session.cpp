#include "update/net/dns/udp_session.h"

#include "update/net/base/timing.h"

namespace {

constexpr uint8_t TimeToLive = 64;
constexpr ChildTexts Texts = {.NoService = "Locate Udp4 Binding Protocol Fail\n",
                              .NoChild = "Create Udp Instance Fail\n",
                              .NotOpened = "Open Udp Protocol Fail Status = %r\n",
                              .Locating = "Locate Udp4 Binding Protocol\n",
                              .Creating = "Create Udp Instance\n",
                              .Created = "Udp4pack->UdpInstanceHandle=%x\n",
                              .Opening = "Open Udp Protocol\n",
                              .Closing = "Debug: Close UDP4 Protocol\n",
                              .Closed = "gBS->CloseProtocol(Udp4) = %r\n",
                              .Destroying = "Debug: Destroy child\n",
                              .Destroyed = "UdpSb->DestroyChild() = %r\n",
                              .DestroyedWell = "Debug: Destroy child success\n"};

}  // namespace

// When this returns, the driver is done with the token. One that would not give an overdue token back could still
// write into it later, so the child goes with it.
template <typename TokenType>
EFI_STATUS UDP4_SESSION::Perform(EFI_STATUS(EFIAPI* Request)(EFI_UDP4_PROTOCOL*, TokenType*), TokenType& Token,
                                 Completion& Finished, std::string_view NotTaken, std::string_view Done) {
  if (const EFI_STATUS Status = Request(mUdp4, Finished.Arm(Token)); EFI_ERROR(Status))
    return TraceFailure(Status, NotTaken);
  const EFI_STATUS Status = Finished.Await(mUdp4.Get());
  if (Finished.IsDone()) NetDebugPrint(Done);
  if (!Finished.IsDone() && EFI_ERROR(mUdp4->Cancel(mUdp4, &Token))) UdpClose();
  return Status;
}

EFI_STATUS UDP4_SESSION::Open() {
  EFI_STATUS Status = TraceFailure(UdpOpen(), "Open Udp4 Protocol Fail\n");
  if (EFI_ERROR(Status)) return Status;
  NetDebugPrint("Initialize UDP4 Instance Data\n");
  Status = TraceFailure(UdpInitTokens(), "Initialize UDP4 Instance Data Fail\n");
  if (!EFI_ERROR(Status)) {
    NetDebugPrint("Configure UDP4 Instance\n");
    Status = TraceFailure(UdpConfigure(), "Configure UDP4 Instance Fail\n");
  }
  if (!EFI_ERROR(Status)) Status = TraceFailure(UdpAddRoutes(), "DNS add route table fail\n");
  if (EFI_ERROR(Status)) UdpClose();
  return Status;
}

EFI_STATUS UDP4_SESSION::UdpOpen() { return mUdp4.Open(Path.Adapter, Path.Agent, Texts); }

void UDP4_SESSION::UdpClose() { mUdp4.Close(); }

// One event for each kind of request, which every request of that kind uses again.
EFI_STATUS UDP4_SESSION::UdpInitTokens() {
  mTransmitted.emplace();
  if (!*mTransmitted) return TraceFailure(EFI_OUT_OF_RESOURCES, "CreateEvent TransmitCallback error, Status = %r\n");
  mReceived.emplace();
  if (*mReceived) return EFI_SUCCESS;
  NetDebugPrint("CreateEvent ReceiveCallback error, Status = %r\n", EFI_OUT_OF_RESOURCES);
  mTransmitted.reset();
  return TraceFailure(EFI_OUT_OF_RESOURCES, "InitializeInstanceData() error, close events\n");
}

EFI_STATUS UDP4_SESSION::UdpConfigure() {
  mConfig = {.AcceptBroadcast = true,
             .AllowDuplicatePort = true,
             .TimeToLive = TimeToLive,
             .StationAddress = Path.StationAddress,
             .SubnetMask = Path.SubnetMask,
             .RemoteAddress = Path.RemoteAddress,
             .RemotePort = Path.RemotePort};
  const auto& Mask = Path.SubnetMask;
  NetDebugPrint("SubnetMask = %d.%d.%d.%d \n", Mask[0], Mask[1], Mask[2], Mask[3]);
  EFI_STATUS Status = mUdp4->Configure(mUdp4, &mConfig);
  if (EFI_ERROR(Status)) return TraceFailure(Status, "UDP Configure Fail\n");

  Status = mUdp4->GetModeData(mUdp4, &mConfig, nullptr, nullptr, nullptr);  // For the port that the driver chose.
  NetDebugPrint("DNSptr->Udp4CfgData->StationPort=%d\n", mConfig.StationPort);
  mSessionData = {Path.StationAddress, mConfig.StationPort, Path.RemoteAddress, Path.RemotePort};
  return Status;
}

EFI_STATUS UDP4_SESSION::UdpAddRoutes() {
  NetDebugPrint("DNS Route\n");
  return TraceFailure(AddRoutes(mUdp4.Get(), Path.Routes), "Udp Add Route Fail, Status = %r\n");
}

EFI_STATUS UDP4_SESSION::UdpTransmit(ByteSpan Datagram) {
  NetDebugPrint("DNS TransferData = %a\n", HexDump(Datagram));
  const auto Fragment = EFI_FRAGMENT_DATA::Of(Datagram);
  EFI_UDP4_TRANSMIT_DATA Data{
      .UdpSessionData = &mSessionData, .DataLength = Fragment.Length, .FragmentCount = 1, .Fragment = Fragment};
  EFI_IO_TOKEN<EFI_UDP4_TRANSMIT_DATA> Token{{}, &Data};
  return Perform(mUdp4->Transmit, Token, *mTransmitted, {}, "Udp4Pack->TxFlag set\n");
}

EFI_STATUS UDP4_SESSION::UDPReceive(Bytes& Datagram) {
  NetDebugPrint("UDPReceive()\n");
  EFI_IO_TOKEN<EFI_UDP4_RECEIVE_DATA> Token{};
  const EFI_STATUS Status =
      Perform(mUdp4->Receive, Token, *mReceived, "DNSReceive failed: %r\n", "UDP DEBUG: Rx Flag is set\n");
  NetDebugPrint("Udp4pack->ReceiveToken.Status = %r\n", Token.Status);
  if (Token.Status != EFI_SUCCESS) return Status;

  Datagram.clear();
  for (const auto& Fragment : std::span{&Token.Packet->FirstFragment, Token.Packet->FragmentCount})
    Datagram.insert(Datagram.end(), Fragment.Span().begin(), Fragment.Span().end());
  gBS->SignalEvent(Token.Packet->RecycleSignal);
  return EFI_SUCCESS;
}
