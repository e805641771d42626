#include "board/network/tunnel.h"

#include <algorithm>

#include "platform/uefi/net/ipv4.h"

namespace Board {
namespace {

constexpr uint16_t MaxSegmentSize = PppoeMru - 40;  // Less the IP and TCP headers.

// The part of a datagram from the TCP header on, if it opens a connection.
std::span<uint8_t> FindSynSegment(std::span<uint8_t> Datagram) {
  constexpr size_t FragmentField = 6, TcpFlagsField = 13;
  constexpr uint16_t FragmentOffsetMask = 0x1FFF;
  constexpr uint8_t Tcp = 6, Syn = 0x02;

  ByteReader In{Datagram};
  const size_t HeaderSize = (In.U8() & 0xFu) * sizeof(uint32_t);
  In.Seek(FragmentField);
  const bool IsLaterFragment = In.U16Be() & FragmentOffsetMask;
  In.Skip(1);  // The time to live.
  if (In.U8() != Tcp || IsLaterFragment) return {};
  In.Seek(HeaderSize + TcpFlagsField);
  return In.U8() & Syn ? Datagram.subspan(HeaderSize) : std::span<uint8_t>{};
}

// Changes a 16-bit field of a TCP header, and the checksum with it (RFC 1624).
void ReplaceField(std::span<uint8_t> Segment, size_t Offset, uint16_t Value) {
  constexpr size_t ChecksumField = 16;
  const uint16_t New = __builtin_bswap16(Value);
  const auto AsSummed = [&](uint16_t Word) { return Offset % 2 ? __builtin_bswap16(Word) : Word; };
  uint32_t Sum = uint16_t(~*ReadAt<uint16_t>(Segment, ChecksumField)) +
                 uint16_t(~AsSummed(*ReadAt<uint16_t>(Segment, Offset))) + AsSummed(New);
  while (Sum > UINT16_MAX) Sum = (Sum & UINT16_MAX) + (Sum >> 16);
  WriteAt(Segment, Offset, New);
  WriteAt(Segment, ChecksumField, static_cast<uint16_t>(~Sum));
}

// Both ends take the link for plain Ethernet, and would send segments that do not fit into the session's frames.
void ClampSegmentSize(std::span<uint8_t> Datagram) {
  constexpr size_t HeaderSizeField = 12, FirstOption = 20, OptionHeaderSize = 2;
  enum : uint8_t { EndOfOptions, NoOperation, SegmentSizeOption };

  const auto Segment = FindSynSegment(Datagram);
  if (Segment.empty()) return;
  ByteReader In{Segment.first(std::min(Segment.size(), (Segment[HeaderSizeField] >> 4) * sizeof(uint32_t)))};
  In.Seek(FirstOption);
  while (const uint8_t Kind = In.U8()) {
    if (Kind == NoOperation) continue;
    const ByteSpan Value = In.Bytes(In.U8() - OptionHeaderSize);
    if (Kind == SegmentSizeOption && Value.size() == sizeof(uint16_t) && ByteReader{Value}.U16Be() > MaxSegmentSize)
      ReplaceField(Segment, In.Position() - Value.size(), MaxSegmentSize);
  }
}

}  // namespace

Bytes WrapDatagram(const VorlanPppoeData& Session, ByteSpan Datagram) {
  ByteWriter Out = EthernetHeader{Session.ServerAddress, Session.ClientAddress, Session.Type}.Begin();
  const auto Length = static_cast<uint16_t>(sizeof(Session.Protocol) + Datagram.size());
  PppoeHeader{Session.VersionType, Session.Code, Session.SessionId(), Length}.Write(Out);
  Out.U16Be(static_cast<uint16_t>(Session.Protocol)).Append(Datagram);
  ClampSegmentSize(Out.Span().last(Datagram.size()));
  return Out.Take();
}

size_t UnwrapDatagram(const VorlanPppoeData& Session, std::span<uint8_t> Frame) {
  ByteReader In{Frame};
  const auto Ethernet = EthernetHeader::Read(In);
  const auto Header = PppoeHeader::Read(In);
  ByteReader Payload{In.Bytes(Header.Length)};
  if (Ethernet.Type != Session.Type || Ethernet.Source != Session.ServerAddress || Header.Code != Session.Code ||
      Header.SessionId != Session.SessionId() || ReadPppProtocol(Payload) != Session.Protocol)
    return Frame.size();

  const ByteSpan Datagram = Payload.Rest();
  std::ranges::copy(EthernetHeader{Ethernet.Destination, Ethernet.Source, EtherType::Ipv4}.Begin().Span(),
                    Frame.begin());
  std::ranges::copy(Datagram, Frame.begin() + EthernetHeaderSize);
  ClampSegmentSize(Frame.subspan(EthernetHeaderSize, Datagram.size()));
  return EthernetHeaderSize + Datagram.size();
}

std::optional<Bytes> AnswerArp(const VorlanPppoeData& Session, ByteSpan Request) {
  constexpr size_t AddressKindsSize = 6;
  enum : uint16_t { ArpRequest = 1, ArpReply };

  ByteReader In{Request};
  const ByteSpan AddressKinds = In.Bytes(AddressKindsSize);
  const uint16_t Operation = In.U16Be();
  const auto SenderMac = In.Read<EthernetAddress>();
  const auto Sender = In.Read<EFI_IPv4_ADDRESS>();
  In.Skip(sizeof(EthernetAddress));
  const auto Target = In.Read<EFI_IPv4_ADDRESS>();
  // A station that asks for its own address is making sure that nobody else has it.
  if (!In.Ok() || Operation != ArpRequest || Sender == Target || Sender == EFI_IPv4_ADDRESS{}) return std::nullopt;

  ByteWriter Out = EthernetHeader{SenderMac, Session.ServerAddress, EtherType::Arp}.Begin();
  Out.Append(AddressKinds).U16Be(ArpReply).Write(Session.ServerAddress).Write(Target).Write(SenderMac).Write(Sender);
  return Out.Take();
}

}  // namespace Board
