#include "update/net/dns/udp_session.h"

#include "update/net/base/timing.h"

namespace {

constexpr uint8_t TimeToLive = 64;
constexpr ChildFailureTexts OpenFailures = {"Locate Udp4 Binding Protocol Fail\n", "Create Udp Instance Fail\n",
                                            "Open Udp Protocol Fail Status = %r\n"};

// When this returns, the driver is done with the token.
template <typename TokenType>
EFI_STATUS Perform(EFI_UDP4_PROTOCOL* Udp4, EFI_STATUS(EFIAPI* Request)(EFI_UDP4_PROTOCOL*, TokenType*),
                   TokenType& Token) {
  Completion Finished;
  if (const EFI_STATUS Status = Request(Udp4, Finished.Arm(Token)); EFI_ERROR(Status)) return Status;
  const EFI_STATUS Status = Finished.Await(Udp4);
  if (!Finished.IsDone()) Udp4->Cancel(Udp4, &Token);
  return Status;
}

}  // namespace

EFI_STATUS UDP4_SESSION::Open(const NetPath& Path) {
  EFI_STATUS Status = TraceFailure(mUdp4.Open(Path.Adapter, Path.Agent, OpenFailures), "Open Udp4 Protocol Fail\n");
  if (!EFI_ERROR(Status)) Status = UdpConfigure(Path);
  if (!EFI_ERROR(Status))
    Status = TraceFailure(AddRoutes(mUdp4.Get(), Path.Routes), "Udp Add Route Fail, Status = %r\n");
  if (EFI_ERROR(Status)) mUdp4.Close();
  return Status;
}

EFI_STATUS UDP4_SESSION::UdpConfigure(const NetPath& Path) {
  EFI_UDP4_CONFIG_DATA Config{.AcceptBroadcast = true,
                              .AllowDuplicatePort = true,
                              .TimeToLive = TimeToLive,
                              .StationAddress = Path.StationAddress,
                              .SubnetMask = Path.SubnetMask,
                              .RemoteAddress = Path.RemoteAddress,
                              .RemotePort = Path.RemotePort};
  NetDebugPrint("SubnetMask = %a \n", Dotted(Path.SubnetMask));
  EFI_STATUS Status = mUdp4->Configure(mUdp4, &Config);
  if (EFI_ERROR(Status)) return TraceFailure(Status, "UDP Configure Fail\n");

  Status = mUdp4->GetModeData(mUdp4, &Config, nullptr, nullptr, nullptr);  // For the port that the driver chose.
  NetDebugPrint("DNSptr->Udp4CfgData->StationPort=%d\n", Config.StationPort);
  mSessionData = {Path.StationAddress, Config.StationPort, Path.RemoteAddress, Path.RemotePort};
  return Status;
}

EFI_STATUS UDP4_SESSION::UdpTransmit(ByteSpan Datagram) {
  NetDebugPrint("DNS TransferData = %a\n", HexDump(Datagram));
  const auto Fragment = EFI_FRAGMENT_DATA::Of(Datagram);
  EFI_UDP4_TRANSMIT_DATA Data{
      .UdpSessionData = &mSessionData, .DataLength = Fragment.Length, .FragmentCount = 1, .Fragment = Fragment};
  EFI_IO_TOKEN<EFI_UDP4_TRANSMIT_DATA> Token{{}, &Data};
  return Perform(mUdp4, mUdp4->Transmit, Token);
}

EFI_STATUS UDP4_SESSION::UDPReceive(Bytes& Datagram) {
  NetDebugPrint("UDPReceive()\n");
  EFI_IO_TOKEN<EFI_UDP4_RECEIVE_DATA> Token{};
  const EFI_STATUS Status = Perform(mUdp4, mUdp4->Receive, Token);
  NetDebugPrint("Udp4pack->ReceiveToken.Status = %r\n", Token.Status);
  if (Token.Status != EFI_SUCCESS) return Status;

  Datagram.clear();
  for (const auto& Fragment : std::span{&Token.Packet->FirstFragment, Token.Packet->FragmentCount})
    Datagram.insert(Datagram.end(), Fragment.Span().begin(), Fragment.Span().end());
  gBS->SignalEvent(Token.Packet->RecycleSignal);
  return EFI_SUCCESS;
}
