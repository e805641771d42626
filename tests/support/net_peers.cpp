#include "tests/support/net_peers.h"

#include <utility>

#include "platform/uefi/protocol.h"
#include "tests/host/service.h"
#include "update/net/base/text.h"

namespace Host {
namespace {

using Binding = EFI_SERVICE_BINDING_PROTOCOL;

EFI_STATUS Complete(EFI_COMPLETION_TOKEN& Token, EFI_STATUS Status = EFI_SUCCESS) {
  Token.Status = Status;
  return gBS->SignalEvent(Token.Event);
}

void EFIAPI Ignore(EFI_EVENT, void*) {}

EFI_EVENT NewRecycleEvent() {
  EFI_EVENT Event = nullptr;
  gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Ignore, nullptr, &Event);
  return Event;
}

// A child handle that carries the peer's one driver interface.
template <typename Protocol, typename Peer>
void ServeChildren(Peer& Service) {
  Service.CreateChild = Host::Service<[](Binding* This, EFI_HANDLE* Child) {
    auto& Owner = *static_cast<Peer*>(This);
    ++Owner.LiveChildren;
    return InstallProtocol<Protocol>(*Child, Owner);
  }>;
  Service.DestroyChild = Host::Service<[](Binding* This, EFI_HANDLE Child) {
    auto& Owner = *static_cast<Peer*>(This);
    --Owner.LiveChildren;
    return UninstallProtocol<Protocol>(Child, Owner);
  }>;
}

}  // namespace

// Name server

NameServer::NameServer() : EFI_SERVICE_BINDING_PROTOCOL{}, EFI_UDP4_PROTOCOL{}, mRecycle{NewRecycleEvent()} {
  using Udp = EFI_UDP4_PROTOCOL;
  ServeChildren<Udp>(*this);
  GetModeData = Service<[](Udp*, EFI_UDP4_CONFIG_DATA* Config, void*, void*, void*) {
    if (Config) Config->StationPort = 49152;
    return EFI_SUCCESS;
  }>;
  Configure = Service<[](Udp*, const EFI_UDP4_CONFIG_DATA*) { return EFI_SUCCESS; }>;
  Routes = Service<[](Udp*, BOOLEAN, const EFI_IPv4_ADDRESS*, const EFI_IPv4_ADDRESS*, const EFI_IPv4_ADDRESS*) {
    return EFI_SUCCESS;
  }>;
  Transmit = Service<[](Udp* This, EFI_IO_TOKEN<EFI_UDP4_TRANSMIT_DATA>* Token) {
    return static_cast<NameServer*>(This)->OnQuery(*Token);
  }>;
  Receive = Service<[](Udp* This, EFI_IO_TOKEN<EFI_UDP4_RECEIVE_DATA>* Token) {
    static_cast<NameServer*>(This)->mReceive = Token;
    return EFI_SUCCESS;
  }>;
  Cancel = Service<[](Udp* This, EFI_COMPLETION_TOKEN* Token) {
    auto& Self = *static_cast<NameServer*>(This);
    if (Self.RefusesCancel || Token != Self.mReceive) return EFI_NOT_FOUND;
    Self.mReceive = nullptr;
    return Complete(*Token, EFI_ABORTED);
  }>;
  Poll = Service<[](Udp* This) {
    static_cast<NameServer*>(This)->Deliver();
    return EFI_SUCCESS;
  }>;
  InstallProtocol<Binding>(mAdapter, *this, ServiceGuid);
}

NameServer::~NameServer() {
  UninstallProtocol<Binding>(mAdapter, *this, ServiceGuid);
  gBS->CloseEvent(mRecycle);
}

EFI_STATUS NameServer::OnQuery(EFI_IO_TOKEN<EFI_UDP4_TRANSMIT_DATA>& Token) {
  const ByteSpan Query = Token.Packet->Fragment.Span();
  Queries.emplace_back(Query.begin(), Query.end());
  if (!Silent && Query.size() > 12) {
    ByteWriter Reply;
    Reply.Append(Query.first(2)).U16Be(0x8180).U16Be(1).U16Be(1).U32Be(0).Append(Query.subspan(12));
    Reply.U16Be(0xC00C).U16Be(1).U16Be(1).U32Be(300).U16Be(sizeof(Answer)).Append(Answer);
    mReplies.push_back(Reply.Take());
  }
  return Complete(Token);
}

void NameServer::Deliver() {
  if (!mReceive || mReplies.empty()) return;
  mDatagram = std::move(mReplies.front());
  mReplies.pop_front();
  mReceived = {.RecycleSignal = mRecycle,
               .DataLength = static_cast<uint32_t>(mDatagram.size()),
               .FragmentCount = 1,
               .FirstFragment = EFI_FRAGMENT_DATA::Of(mDatagram)};
  // Taken out first, as its notification may arm the next receive.
  auto* Token = std::exchange(mReceive, nullptr);
  Token->Packet = &mReceived;
  Complete(*Token);
}

// DHCP server

DhcpServer::DhcpServer() : EFI_SERVICE_BINDING_PROTOCOL{}, EFI_DHCP4_PROTOCOL{} {
  using Dhcp = EFI_DHCP4_PROTOCOL;
  ServeChildren<Dhcp>(*this);
  GetModeData = Service<[](Dhcp* This, EFI_DHCP4_MODE_DATA* Mode) {
    auto& Self = *static_cast<DhcpServer*>(This);
    *Mode = Self.mBound ? Self.Lease : EFI_DHCP4_MODE_DATA{.State = Dhcp4Init};
    return EFI_SUCCESS;
  }>;
  Configure = Service<[](Dhcp*, const EFI_DHCP4_CONFIG_DATA*) { return EFI_SUCCESS; }>;
  Start = Service<[](Dhcp* This, EFI_EVENT Done) {
    auto& Self = *static_cast<DhcpServer*>(This);
    ++Self.Exchanges;
    Self.mBound = true;
    return gBS->SignalEvent(Done);
  }>;
  Stop = Service<[](Dhcp*) { return EFI_SUCCESS; }>;
  InstallProtocol<Binding>(mAdapter, *this, ServiceGuid);
}

DhcpServer::~DhcpServer() { UninstallProtocol<Binding>(mAdapter, *this, ServiceGuid); }

// Access concentrator

namespace {

constexpr uint8_t Padi = 0x09, Pado = 0x07, Padr = 0x19, Pads = 0x65, Padt = 0xA7;
constexpr uint16_t Lcp = 0xC021, Pap = 0xC023, Ipcp = 0x8021;
constexpr uint8_t ConfigureRequest = 1, ConfigureAck = 2, ConfigureNak = 3;

// The Host-Uniq of a discovery frame's tags, which the answer must echo.
ByteSpan HostUniq(ByteSpan Tags) {
  for (ByteReader In{Tags}; In.Remaining() >= 4;) {
    const uint16_t Type = In.U16Be();
    const ByteSpan Value = In.Bytes(In.U16Be());
    if (Type == 0x0103) return Value;
  }
  return {};
}

void AppendTag(ByteWriter& Tags, uint16_t Type, ByteSpan Value) {
  Tags.U16Be(Type).U16Be(static_cast<uint16_t>(Value.size())).Append(Value);
}

}  // namespace

Concentrator::Concentrator()
    : EFI_SERVICE_BINDING_PROTOCOL{}, EFI_MANAGED_NETWORK_PROTOCOL{}, mRecycle{NewRecycleEvent()} {
  using Mnp = EFI_MANAGED_NETWORK_PROTOCOL;
  ServeChildren<Mnp>(*this);
  ServeChildren<EFI_IP4_PROTOCOL>(mIp4);
  GetModeData = Service<[](Mnp*, EFI_MANAGED_NETWORK_CONFIG_DATA*, EFI_SIMPLE_NETWORK_MODE* Mode) {
    *Mode = {.MediaHeaderSize = 14, .CurrentAddress = {ClientMac}};
    return EFI_SUCCESS;
  }>;
  Configure = Service<[](Mnp* This, const EFI_MANAGED_NETWORK_CONFIG_DATA* Config) {
    auto& Self = *static_cast<Concentrator*>(This);
    if (Config) return Self.ConfigureResult;
    if (Self.mReceive) Complete(*std::exchange(Self.mReceive, nullptr), EFI_ABORTED);
    return EFI_SUCCESS;
  }>;
  Transmit = Service<[](Mnp* This, TransmitToken* Token) {
    static_cast<Concentrator*>(This)->OnFrame(Token->Packet->Fragment.Span());
    return Complete(*Token);
  }>;
  Receive = Service<[](Mnp* This, ReceiveToken* Token) {
    static_cast<Concentrator*>(This)->mReceive = Token;
    return EFI_SUCCESS;
  }>;
  Cancel = Service<[](Mnp*, EFI_COMPLETION_TOKEN*) { return EFI_SUCCESS; }>;
  Poll = Service<[](Mnp* This) {
    static_cast<Concentrator*>(This)->Deliver();
    return EFI_SUCCESS;
  }>;
  InstallProtocol<Binding>(mAdapter, *this, ServiceGuid);
  InstallProtocol<Binding>(mAdapter, mIp4, EFI_IP4_PROTOCOL::ServiceGuid);
}

Concentrator::~Concentrator() {
  UninstallProtocol<Binding>(mAdapter, *this, ServiceGuid);
  UninstallProtocol<Binding>(mAdapter, mIp4, EFI_IP4_PROTOCOL::ServiceGuid);
  gBS->CloseEvent(mRecycle);
}

void Concentrator::OnFrame(ByteSpan Frame) {
  ByteReader In{Frame};
  In.Skip(12);  // The two addresses.
  const uint16_t Type = In.U16Be();
  In.Skip(1);
  const uint8_t Code = In.U8();
  In.Skip(2);
  const ByteSpan Payload = In.Bytes(In.U16Be());
  if (!In.Ok()) return;
  if (Type == 0x8864) {
    ByteReader Session{Payload};
    const uint16_t Protocol = Session.U16Be();
    return OnSession(Protocol, Session.Rest());
  }
  ByteWriter Tags;
  AppendTag(Tags, 0x0101, ElementBytes(std::string_view{"BIOS"}));
  AppendTag(Tags, 0x0103, HostUniq(Payload));
  if (Code == Padi) {
    AppendTag(Tags, 0x0102, ElementBytes(std::string_view{"AC"}));
    SendDiscovery(Pado, 0, Tags.Span());
  } else if (Code == Padr) {
    SendDiscovery(Pads, SessionId, Tags.Span());
  } else if (Code == Padt) {
    Terminated = true;
  }
}

// Agrees to the link, asks for PAP, accepts any login, and gives the client its address once it asks without one.
void Concentrator::OnSession(uint16_t Protocol, ByteSpan Packet) {
  ByteReader In{Packet};
  const uint8_t Code = In.U8(), Identifier = In.U8();
  const ByteSpan Data = In.Bytes(In.U16Be() - 4u);
  if (!In.Ok() || Code != ConfigureRequest) return;
  if (Protocol == Lcp) {
    SendPpp(Lcp, ConfigureAck, Identifier, Data);
    SendPpp(Lcp, ConfigureRequest, 0x40, ByteWriter{}.U16Be(0x0304).U16Be(Pap).Span());
  } else if (Protocol == Pap) {
    SeenLogin.assign(AsText(Data));
    SendPpp(Pap, ConfigureAck, Identifier, {});
    SendPpp(Ipcp, ConfigureRequest, 0x50, ByteWriter{}.U16Be(0x0306).Append(EFI_IPv4_ADDRESS{10, 0, 0, 1}).Span());
  } else if (Protocol == Ipcp && Data.size() >= 6 && ReadAt<EFI_IPv4_ADDRESS>(Data.subspan(2)) == EFI_IPv4_ADDRESS{}) {
    ByteWriter Offer;
    for (const auto& [Type, Address] :
         {std::pair<uint8_t, EFI_IPv4_ADDRESS>{0x03, {10, 0, 0, 2}}, {0x81, {10, 0, 0, 53}}, {0x83, {10, 0, 0, 54}}})
      Offer.U8(Type).U8(6).Append(Address);
    SendPpp(Ipcp, ConfigureNak, Identifier, Offer.Span());
  } else if (Protocol == Ipcp) {
    SendPpp(Ipcp, ConfigureAck, Identifier, Data);
  }
}

void Concentrator::SendDiscovery(uint8_t Code, uint16_t Session, ByteSpan Tags) {
  ByteWriter Frame;
  Frame.Append(ClientMac).Append(AcMac).U16Be(0x8863).U8(0x11).U8(Code).U16Be(Session);
  Frame.U16Be(static_cast<uint16_t>(Tags.size())).Append(Tags);
  mReplies.push_back(Frame.Take());
}

void Concentrator::SendPpp(uint16_t Protocol, uint8_t Code, uint8_t Identifier, ByteSpan Data) {
  ByteWriter Frame;
  Frame.Append(ClientMac).Append(AcMac).U16Be(0x8864).U8(0x11).U8(0).U16Be(SessionId);
  Frame.U16Be(static_cast<uint16_t>(Data.size() + 6)).U16Be(Protocol).U8(Code).U8(Identifier);
  Frame.U16Be(static_cast<uint16_t>(Data.size() + 4)).Append(Data);
  mReplies.push_back(Frame.Take());
}

void Concentrator::Deliver() {
  if (!mReceive || mReplies.empty()) return;
  mFrame = std::move(mReplies.front());
  mReplies.pop_front();
  const ByteSpan Frame{mFrame};
  mReceived = {.RecycleEvent = mRecycle,
               .PacketLength = static_cast<uint32_t>(Frame.size()),
               .HeaderLength = 14,
               .AddressLength = 6,
               .DataLength = static_cast<uint32_t>(Frame.size() - 14),
               .ProtocolType = ByteReader{Frame.subspan(12)}.U16Be(),
               .DestinationAddress = reinterpret_cast<const EthernetAddress*>(Frame.data()),
               .SourceAddress = reinterpret_cast<const EthernetAddress*>(Frame.data() + 6),
               .MediaHeader = Frame.data(),
               .PacketData = Frame.data() + 14};
  auto* Token = std::exchange(mReceive, nullptr);
  Token->Packet = &mReceived;
  Complete(*Token);
}

}  // namespace Host
