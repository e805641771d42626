#include "update/net/pppoe/pppoe_service.h"

#include <algorithm>

#include "update/net/base/pool_new.h"
#include "update/net/base/timing.h"

namespace {

constexpr uint64_t TickPeriod = TimerSeconds(1) / PppTicksPerSecond;
// Each phase gives up by itself. This is for a peer that keeps negotiating without ever agreeing.
constexpr uint64_t SessionLimit = TimerSeconds(60);

// A filter passes one type only, and a session can be ended by a discovery frame. So the link does the filtering.
constexpr EFI_MANAGED_NETWORK_CONFIG_DATA MnpConfig = {
    .EnableUnicastReceive = true, .EnableBroadcastReceive = true, .FlushQueuesOnReset = true};

constexpr ChildTexts MnpFailures = {"Locate Mnp Service Binding Fail = %r\n", "Create Mnp Child Fail= %r\n",
                                    "Open Mnp Protocol Fail= %r\n"};
constexpr ChildTexts Ip4Failures = {"Locate Ip Service Binding Protocol Fail= %r\n",
                                    "Create Ip Child Handle Fail = %r\n", "Open Ip Protocol Fail= %r\n"};

// A frame on its way out. It may hold the password.
struct Transmission {
  Bytes Frame;
  EFI_MANAGED_NETWORK_TRANSMIT_DATA Data{};
  EFI_MANAGED_NETWORK_PROTOCOL::TransmitToken Token{};
  Event Sent;

  ~Transmission() { Wipe(Frame); }
  static void EFIAPI OnSent(EFI_EVENT, void* Self) { PoolDelete(static_cast<Transmission*>(Self)); }
};

constinit VorlanPppoeData gPppoeData;

constexpr uint8_t ServiceName[] = {'B', 'I', 'O', 'S'};
constexpr uint16_t LcpRequestLength = 14;  // Our MRU and magic number.

void CompleteConfiguration(PPPOE_CONFIG& Config) {
  const auto Length = [](const char* Field) {
    return static_cast<uint8_t>(std::find(Field, Field + PPPOE_CONFIG::MaxLoginLength, '\0') - Field);
  };
  Config.ServiceName = ServiceName;
  Config.ServiceNameLength = sizeof(ServiceName);
  Config.LcpRequestLength = LcpRequestLength;
  Config.MruOption = 1;
  Config.Mru = PppoeMru;
  Config.AccmOption = 0;
  Config.LoginNameLength = Length(Config.Login_Name);
  Config.LoginPasswordLength = Length(Config.Login_Password);
}

}  // namespace

EFI_STATUS PPPOE_SERVICE::Init(EFI_HANDLE Adapter, PPPOE_CONFIG& Config) {
  if (const EFI_STATUS Status = OpenAdapter(Adapter); EFI_ERROR(Status)) return Status;
  NetDebugPrint("Init PPPOE Configuratrion Table\n");
  CompleteConfiguration(Config);
  NetDebugPrint("ConfigPtr->Login_Name = %a\n", std::string_view{Config.Login_Name, Config.LoginNameLength});
  NetDebugPrint("Init PPPOE Address\n");
  mLink.emplace(mSnpMode.CurrentAddress.Ethernet, Config, [this](Bytes Frame) { PPPOE_Send_Frame(std::move(Frame)); });

  NetDebugPrint("End init environment\n");
  NetDebugPrint("Init Event Start\n");
  mReceived = Event::OnSignal(OnFrame, this);
  if (!mReceived) return TraceFailure(EFI_OUT_OF_RESOURCES, "Init create Callback event = %r\n");
  EFI_EVENT Timer = nullptr;
  EFI_STATUS Status = gBS->CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnTimer, this, &Timer);
  if (EFI_ERROR(Status)) return TraceFailure(Status, "CreateEvent() = %r\n");
  mTimer = Event{Timer};
  Status = mTimer.SetTimer(TimerPeriodic, TickPeriod);
  if (EFI_ERROR(Status)) return TraceFailure(Status, "Set Timer Error, %r\n");
  NetDebugPrint("PPPOE Environment Success\n");
  return EFI_SUCCESS;
}

EFI_STATUS PPPOE_SERVICE::OpenAdapter(EFI_HANDLE Adapter) {
  EFI_STATUS Status = mMnp.Open(Adapter, mImageHandle, MnpFailures);
  if (!EFI_ERROR(Status)) Status = mIp4.Open(Adapter, mImageHandle, Ip4Failures);
  if (!EFI_ERROR(Status))
    Status = TraceFailure(mMnp->Configure(mMnp, &MnpConfig), "Include Mnp Configuration Table Fail = %r\n");
  if (!EFI_ERROR(Status))
    Status = TraceFailure(mMnp->GetModeData(mMnp, nullptr, &mSnpMode), "Get Underlayer Mode(SnpMode) Fail = %r\n");
  return Status;
}

EFI_STATUS PPPOE_SERVICE::Discovery() {
  NetDebugPrint("PPPOE Discovery Phase\n");
  if (!mLink) return EFI_NOT_READY;
  NetDebugPrint("PPPOE Pre Receive\n");
  if (mRxToken.Event) return TraceFailure(EFI_ALREADY_STARTED, "EFI ALREADY STARTED\n");
  {
    const RaisedTpl Alone{TPL_CALLBACK};
    if (const EFI_STATUS Status = ArmReceive(); EFI_ERROR(Status)) return Status;
    mLink->StartDiscovery();
  }
  PollUntil([this] { return !mLink->IsDiscovering(); }, NetGuardTime, [this] { mMnp->Poll(mMnp); });
  return mLink->State() == PppoeState::Session ? EFI_SUCCESS : TraceFailure(EFI_UNSUPPORTED, "Discovery fail\n");
}

EFI_STATUS PPPOE_SERVICE::Session(EFI_IPv4_ADDRESS& Client, EFI_IPv4_ADDRESS& DnsServer) {
  NetDebugPrint("PPPOE Session Phase start\n");
  if (!mLink || mLink->State() != PppoeState::Session) return EFI_NOT_READY;
  PPP_ROOT& Ppp = mLink->Ppp();
  {
    const RaisedTpl Alone{TPL_CALLBACK};
    Ppp.Start();
  }
  PollUntil([&] { return Ppp.IsOpen() || mLink->HasFailed(); }, SessionLimit, [this] { mMnp->Poll(mMnp); });

  const RaisedTpl Alone{TPL_CALLBACK};
  if (mLink->HasFailed() || !Ppp.IsOpen()) return ReportFailure();
  Client = Ppp.Ipcp().LocalAddress();
  DnsServer = Ppp.Ipcp().PrimaryDns();
  NetDebugPrint("!!PPP Connect IpConfig!!\n");
  return TraceFailure(Init_MnpConfig(), "Init_MnpConfig = %r\n");
}

EFI_STATUS PPPOE_SERVICE::ReportFailure() {
  switch (mLink->Ppp().Phase()) {
    case PppPhase::Pap: return TraceFailure(EFI_INVALID_PARAMETER, "PAP_FAIL\n");
    case PppPhase::Chap: return TraceFailure(EFI_INVALID_PARAMETER, "CHAP_FAIL\n");
    case PppPhase::Ipcp: return TraceFailure(EFI_UNSUPPORTED, "IPCP_FAIL\n");
    default: return TraceFailure(EFI_UNSUPPORTED, "LCP_FAIL\n");
  }
}

// Publishes the session, so that the board starts to carry IP over it.
EFI_STATUS PPPOE_SERVICE::Init_MnpConfig() {
  void* Found = nullptr;
  if (const EFI_STATUS Status = gBS->LocateProtocol(&VorlanPppoeData::Guid, nullptr, &Found);
      EFI_ERROR(Status) && Status != EFI_NOT_FOUND)
    return TraceFailure(Status, "VorlanPppoeData LocateProtocol fail Status=%r\n");
  mPublished = static_cast<VorlanPppoeData*>(Found);
  if (!mPublished) {
    const EFI_STATUS Status = InstallProtocol(mImageHandle, gPppoeData);
    NetDebugPrint("VorlanPppoeData InstallProtocolInterface Status=%r\n", Status);
    if (EFI_ERROR(Status)) return Status;
    mPublished = &gPppoeData;
  }
  *mPublished = {.Connected = true, .ClientAddress = mLink->LocalMac(), .ServerAddress = mLink->AcMac()};
  mPublished->SetSessionId(mLink->SessionId());
  mLinkWatch.emplace([this] { return mLink->HasFailed() ? EFI_NO_MEDIA : EFI_SUCCESS; });
  const auto& [C0, C1, C2, C3, C4, C5] = mPublished->ClientAddress;
  NetDebugPrint("IpConfigPtr->ClientAddress = %X %X %X %X %X %X\n", C0, C1, C2, C3, C4, C5);
  const auto& [S0, S1, S2, S3, S4, S5] = mPublished->ServerAddress;
  NetDebugPrint("IpConfigPtr->ServerAddress = %X %X %X %X %X %X\n", S0, S1, S2, S3, S4, S5);
  return EFI_SUCCESS;
}

EFI_STATUS PPPOE_SERVICE::Stop() {
  EFI_STATUS Status = EFI_SUCCESS;
  mLinkWatch.reset();
  {
    const RaisedTpl Alone{TPL_CALLBACK};
    if (mPublished) std::exchange(mPublished, nullptr)->Connected = false;
    if (mLink) {
      NetDebugPrint("PPPOE_Stop start\n");
      Status = TraceFailure(mMnp->Configure(mMnp, &MnpConfig), "Change Discovery Mode = %r\n");
      NetDebugPrint("PPPOE Stop\n");
      mLink->PPPOETerminate();
    }
    mLink.reset();
    mTimer.CloseEventAndNull();
  }
  if (mMnp) mMnp->Configure(mMnp, nullptr);  // Gives the receive token back.
  mReceived.CloseEventAndNull();
  mIp4.Close();
  mMnp.Close();
  return Status;
}

EFI_STATUS PPPOE_SERVICE::ArmReceive() {
  mRxToken = {{mReceived.Get(), EFI_NOT_READY}, nullptr};
  return TraceFailure(mMnp->Receive(mMnp, &mRxToken), "Mnp error, Status=%r.\n");
}

void EFIAPI PPPOE_SERVICE::OnFrame(EFI_EVENT, void* Service) {
  auto& Self = *static_cast<PPPOE_SERVICE*>(Service);
  const auto* Packet = Self.mRxToken.Packet;
  const EFI_STATUS Status = Self.mRxToken.Status;
  if (Self.mLink) {  // Else the token comes back as the session ends.
    NetDebugPrint("~~PPPOE Frame Received~~\n");
    if (Status == EFI_ABORTED) {
      NetDebugPrint("Frame Status Fail\n");
    } else if (EFI_ERROR(Status) || !Packet) {
      NetDebugPrint("Mnp error, Status=%r.\n", Status);
    }
  }
  if (EFI_ERROR(Status) || !Packet) return;
  if (Self.mLink) {
    const EthernetHeader Ethernet{*Packet->DestinationAddress, *Packet->SourceAddress, EtherType{Packet->ProtocolType}};
    Self.mLink->Receive_PPPOE_Frame(Ethernet, {Packet->PacketData, Packet->DataLength});
  }
  gBS->SignalEvent(Packet->RecycleEvent);
  if (Self.mLink) Self.ArmReceive();
}

void EFIAPI PPPOE_SERVICE::OnTimer(EFI_EVENT, void* Service) {
  auto& Self = *static_cast<PPPOE_SERVICE*>(Service);
  Self.mLink->Tick();
  if (Self.mPublished && Self.mLink->HasFailed()) Self.mPublished->Connected = false;
}

void PPPOE_SERVICE::PPPOE_Send_Frame(Bytes Frame) {
  std::unique_ptr<Transmission, decltype(&PoolDelete<Transmission>)> Out{PoolNew<Transmission>(),
                                                                         PoolDelete<Transmission>};
  if (!Out) return NetDebugPrint("EFI OUT OF RESOURCES1\n");
  Out->Frame = std::move(Frame);
  Out->Sent = Event::OnSignal(Transmission::OnSent, Out.get());
  if (!Out->Sent) return NetDebugPrint("Create Event Fail\n");
  const auto Fragment = EFI_FRAGMENT_DATA::Of(Out->Frame);
  const auto HeaderLength = static_cast<uint16_t>(mSnpMode.MediaHeaderSize);
  Out->Data = {.DataLength = Fragment.Length - HeaderLength,
               .HeaderLength = HeaderLength,
               .FragmentCount = 1,
               .Fragment = Fragment};
  Out->Token = {{Out->Sent.Get(), EFI_NOT_READY}, &Out->Data};
  if (EFI_ERROR(mMnp->Transmit(mMnp, &Out->Token))) return NetDebugPrint("Mnp Transmit Fail\n");
  static_cast<void>(Out.release());  // To OnSent, which cannot run before we return: frames are sent at its priority.
}

void FreePppoeService(PPPOE_SERVICE* Service) { PoolDelete(Service); }
