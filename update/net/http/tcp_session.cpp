#include "update/net/http/tcp_session.h"

#include "update/net/base/timing.h"

namespace {

constexpr uint8_t TimeToLive = 128;
constexpr EFI_TCP4_OPTION ControlOptions = {
    .ReceiveBufferSize = 65535,
    .SendBufferSize = 65535,
    .MaxSynBackLog = 5,
    .ConnectionTimeout = 15,
    .DataRetries = 12,
    .FinTimeout = 2,
    .TimeWaitTimeout = 1,
    .KeepAliveProbes = 6,
    .KeepAliveTime = 7200,
    .KeepAliveInterval = 30,
    .EnableNagle = true,
};
constexpr uint64_t ConnectLimit = TimerSeconds(ControlOptions.ConnectionTimeout) + NetGuardTime;

constexpr ChildTexts Texts = {.NoService = "Locate Tcp4 Binding Protocol Fail\n",
                              .NoChild = "Create Tcp Instance Fail\n",
                              .NotOpened = "Open Tcp Protocol Fail\n",
                              .Locating = "Locate Tcp4 Binding Protocol\n",
                              .Creating = "Create Tcp Instance\n",
                              .Opening = "Open Tcp Protocol\n",
                              .Closing = "Debug: Close TCP4 Protocol\n",
                              .Closed = "gBS->CloseProtocol(Tcp4) = %r\n",
                              .Destroyed = "TcpSb->DestroyChild() = %r\n"};

}  // namespace

// Drivers need not support Cancel, so a token that is overdue is taken back by dropping the connection.
template <typename TokenType>
EFI_STATUS TCP4_SESSION::Perform(EFI_STATUS (EFIAPI* EFI_TCP4_PROTOCOL::*Request)(EFI_TCP4_PROTOCOL*, TokenType*),
                                 TokenType Token, std::optional<Completion>& Finished, uint64_t Limit,
                                 std::string_view NotTaken, std::string_view Done) {
  if (!mTcp4 || !Finished) return EFI_NOT_STARTED;
  EFI_STATUS Status = TraceFailure((mTcp4.Get()->*Request)(mTcp4, Finished->Arm(Token)), NotTaken);
  if (!EFI_ERROR(Status)) Status = Finished->Await(mTcp4.Get(), Limit);
  if (Finished->IsDone()) NetDebugPrint(Done);
  if (EFI_ERROR(Status)) TcpClose();
  return Status;
}

EFI_STATUS TCP4_SESSION::Connect() {
  TcpClose();
  EFI_STATUS Status = TraceFailure(TcpOpen(), "Open Tcp4 Protocol Fail\n");
  if (!EFI_ERROR(Status)) {
    NetDebugPrint("Initialize Instance Data\n");
    Status = TraceFailure(TcpInitTokens(), "Initialize Instance Data Fail\n");
  }
  if (!EFI_ERROR(Status)) {
    NetDebugPrint("Configure Instance\n");
    Status = TraceFailure(TcpConfigure(), "Configure Instance Fail\n");
  }
  if (!EFI_ERROR(Status)) Status = TraceFailure(TcpAddRoutes(), "HTTP add route table fail\n");
  if (EFI_ERROR(Status)) {
    TcpClose();
    return Status;
  }
  NetDebugPrint("TCP Connect\n");
  Status = TraceFailure(Perform(&EFI_TCP4_PROTOCOL::Connect, {}, mConnected, ConnectLimit, "Connect to Server Fail\n"),
                        "Connect to Flag Fail=%r\n");
  if (!EFI_ERROR(Status)) NetDebugPrint("Tcp4->Connect success\n");
  return Status;
}

EFI_STATUS TCP4_SESSION::TcpOpen() { return mTcp4.Open(Path.Adapter, Path.Agent, Texts); }

// One event for each kind of request, which every request of that kind uses again.
EFI_STATUS TCP4_SESSION::TcpInitTokens() {
  for (std::optional<Completion>* Kind : {&mConnected, &mTransmitted, &mReceived, &mClosed}) {
    if (!Kind->emplace()) return EFI_OUT_OF_RESOURCES;
  }
  return EFI_SUCCESS;
}

EFI_STATUS TCP4_SESSION::TcpConfigure() {
  const EFI_TCP4_ACCESS_POINT AccessPoint{.StationAddress = Path.StationAddress,
                                          .SubnetMask = Path.SubnetMask,
                                          .RemoteAddress = Path.RemoteAddress,
                                          .RemotePort = Path.RemotePort,
                                          .ActiveFlag = true};
  mConfig = {.TimeToLive = TimeToLive, .AccessPoint = AccessPoint, .ControlOption = &ControlOptions};
  const auto& Remote = Path.RemoteAddress;
  NetDebugPrint("RemoteAddr = %d.%d.%d.%d \n", Remote[0], Remote[1], Remote[2], Remote[3]);
  NetDebugPrint("RemotePort = %d\n", Path.RemotePort);
  return TraceFailure(mTcp4->Configure(mTcp4, &mConfig), "TCP Configure Fail\n");
}

EFI_STATUS TCP4_SESSION::TcpAddRoutes() {
  NetDebugPrint("HTTP Route\n");
  return TraceFailure(AddRoutes(mTcp4.Get(), Path.Routes), "TCP Add Route Fail, Status = %r\n");
}

EFI_STATUS TCP4_SESSION::HttpTransmit(ByteSpan Request) {
  const auto Fragment = EFI_FRAGMENT_DATA::Of(Request);
  EFI_TCP4_TRANSMIT_DATA TxData{.Push = true, .DataLength = Fragment.Length, .FragmentCount = 1, .Fragment = Fragment};
  return Perform(&EFI_TCP4_PROTOCOL::Transmit, {{}, &TxData}, mTransmitted, NetGuardTime, {}, "Tcp4pack->TxFlag set\n");
}

EFI_STATUS TCP4_SESSION::Receive(ByteSpan& Segment) {
  EFI_TCP4_RECEIVE_DATA RxData{
      .DataLength = SegmentSize, .FragmentCount = 1, .Fragment = {SegmentSize, mSegment.data()}};
  const EFI_STATUS Status = Perform(&EFI_TCP4_PROTOCOL::Receive, {{}, &RxData}, mReceived, NetGuardTime);
  Segment = ByteSpan{mSegment}.first(EFI_ERROR(Status) ? 0 : RxData.DataLength);
  return Status;
}

EFI_STATUS TCP4_SESSION::Disconnect() {
  const EFI_STATUS Status = Perform(&EFI_TCP4_PROTOCOL::Close, {}, mClosed, NetGuardTime);
  TcpClose();
  return Status;
}

void TCP4_SESSION::TcpClose() {
  if (mTcp4) mTcp4->Configure(mTcp4, nullptr);
  mTcp4.Close();
}
