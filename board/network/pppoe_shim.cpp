#include "board/network/pppoe_shim.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

#include "board/network/tunnel.h"
#include "platform/uefi/event.h"
#include "platform/uefi/protocol.h"

namespace Board {
namespace {

using Adapter = EFI_SIMPLE_NETWORK_PROTOCOL;

// A frame that is sent in place of the caller's. The adapter needs it until it reports it as sent.
struct Substitute {
  Bytes Frame;
  void* Original;
};

struct Shim {
  Adapter Below{};  // The driver's own operations.
  std::vector<Substitute> Sending;
  std::deque<void*> Swallowed;  // Buffers that never reached the adapter, and that their owner waits for all the same.
  std::deque<Bytes> ArpReplies;
};

std::map<Adapter*, Shim> gShims;

const VorlanPppoeData* SessionOn(const Adapter& Device) {
  const auto* Session = LocateProtocol<VorlanPppoeData>();
  return Session && Session->Connected && Session->ClientAddress == Device.Mode->CurrentAddress.Ethernet ? Session
                                                                                                         : nullptr;
}

EFI_STATUS SendInstead(Adapter* This, Bytes Frame, void* Original) {
  Shim& State = gShims[This];
  const EFI_STATUS Status = State.Below.Transmit(This, 0, Frame.size(), Frame.data(), nullptr, nullptr, nullptr);
  if (!EFI_ERROR(Status)) State.Sending.push_back({std::move(Frame), Original});
  return Status;
}

EFI_STATUS EFIAPI Transmit(Adapter* This, size_t HeaderSize, size_t Size, void* Frame, EFI_MAC_ADDRESS* Source,
                           EFI_MAC_ADDRESS* Destination, uint16_t* Type) {
  Shim& State = gShims[This];
  if (const auto* Session = SessionOn(*This); Session && Frame) {
    const RaisedTpl Alone{TPL_CALLBACK};
    ByteReader In{{static_cast<const uint8_t*>(Frame), Size}};
    const EtherType Written = EthernetHeader::Read(In).Type;
    const EtherType Kind = HeaderSize && Type ? EtherType{*Type} : Written;
    if (Kind == EtherType::Ipv4) return SendInstead(This, WrapDatagram(*Session, In.Rest()), Frame);
    if (Kind == EtherType::Arp) {
      if (auto Reply = AnswerArp(*Session, In.Rest())) State.ArpReplies.push_back(std::move(*Reply));
      State.Swallowed.push_back(Frame);
      return EFI_SUCCESS;
    }
  }
  return State.Below.Transmit(This, HeaderSize, Size, Frame, Source, Destination, Type);
}

EFI_STATUS EFIAPI GetStatus(Adapter* This, uint32_t* Interrupts, void** Sent) {
  const RaisedTpl Alone{std::max(CurrentTpl(), TPL_CALLBACK)};
  Shim& State = gShims[This];
  const EFI_STATUS Status = State.Below.GetStatus(This, Interrupts, Sent);
  if (EFI_ERROR(Status) || !Sent) return Status;
  const auto Ours =
      std::ranges::find(State.Sending, *Sent, [](Substitute& Entry) -> void* { return Entry.Frame.data(); });
  if (Ours != State.Sending.end()) {
    *Sent = Ours->Original;
    State.Sending.erase(Ours);
  } else if (!*Sent && !State.Swallowed.empty()) {
    *Sent = State.Swallowed.front();
    State.Swallowed.pop_front();
  }
  return Status;
}

EFI_STATUS TakeArpReply(Shim& State, size_t& Size, uint8_t* Frame) {
  const Bytes& Reply = State.ArpReplies.front();
  if (std::exchange(Size, Reply.size()) < Reply.size()) return EFI_BUFFER_TOO_SMALL;
  std::ranges::copy(Reply, Frame);
  State.ArpReplies.pop_front();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Receive(Adapter* This, size_t* HeaderSize, size_t* Size, void* Buffer, EFI_MAC_ADDRESS* Source,
                          EFI_MAC_ADDRESS* Destination, uint16_t* Type) {
  Shim& State = gShims[This];
  const auto* Session = SessionOn(*This);
  if (!Session || !Size || !Buffer)
    return State.Below.Receive(This, HeaderSize, Size, Buffer, Source, Destination, Type);

  const RaisedTpl Alone{TPL_CALLBACK};
  auto* Frame = static_cast<uint8_t*>(Buffer);
  const EFI_STATUS Status = State.ArpReplies.empty()
                                ? State.Below.Receive(This, nullptr, Size, Frame, nullptr, nullptr, nullptr)
                                : TakeArpReply(State, *Size, Frame);
  if (EFI_ERROR(Status)) return Status;
  *Size = UnwrapDatagram(*Session, {Frame, *Size});

  ByteReader In{{Frame, *Size}};
  const auto Header = EthernetHeader::Read(In);
  if (HeaderSize) *HeaderSize = EthernetHeaderSize;
  if (Source) *Source = {Header.Source};
  if (Destination) *Destination = {Header.Destination};
  if (Type) *Type = static_cast<uint16_t>(Header.Type);
  return Status;
}

}  // namespace

void InsertPppoeShim(Adapter& Device) {
  if (Device.Transmit == Transmit) return;
  gShims[&Device] = {.Below = Device};
  Device.Transmit = Transmit;
  Device.Receive = Receive;
  Device.GetStatus = GetStatus;
}

}  // namespace Board
