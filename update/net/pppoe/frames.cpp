#include "update/net/pppoe/frames.h"

#include <algorithm>

#include "update/net/base/debug.h"

std::optional<PppoeFrame> ParsePppoeFrame(const EthernetHeader& Ethernet, ByteSpan Data) {
  ByteReader In{Data};
  const PppoeHeader Header = PppoeHeader::Read(In);
  if (!In.Ok()) {
    NetDebugPrint("Receive Discovery Packet Size Error\n");
  } else if (Header.VersionType != PppoeVersionType) {
    NetDebugPrint("Wrong Type: 0x%x\nPacket is Invalid\n", Header.VersionType);
  } else if (Header.Length > In.Remaining()) {
    NetDebugPrint("Wrong Length: %d\nPacket is Invalid\n", Header.Length);
  } else {
    return PppoeFrame{Ethernet, Header, In.Bytes(Header.Length)};
  }
  return std::nullopt;
}

Bytes BuildPppoeFrame(const EthernetHeader& Ethernet, PppoeHeader Header, std::initializer_list<ByteSpan> Payload) {
  for (const ByteSpan Part : Payload) Header.Length += static_cast<uint16_t>(Part.size());
  ByteWriter Out = Ethernet.Begin();
  Header.Write(Out);
  Bytes Frame = Out.Take();
  Frame.reserve(Frame.size() + Header.Length);
  for (const ByteSpan Part : Payload) Frame.insert(Frame.end(), Part.begin(), Part.end());
  return Frame;
}

void TracePppoeFrame(FrameDirection Direction, const PppoeFrame& Frame) {
  constexpr size_t BytesShown = 30;
  const auto& [Ethernet, Header, Payload] = Frame;
  NetDebugPrint(
      Direction == FrameDirection::Sent
          ? "PPPOE_Send_Frame: Protocol Type=%x, VersionType=%x, code=%02x, Session ID=%04x, Length=%04x\n"
          : "Receive_PPPOE_Frame: Protocol Type=%x, VersionType=%x, code=%02x, Session ID=%04x, Length=%04x\n",
      Ethernet.Type, Header.VersionType, Header.Code, Header.SessionId, Header.Length);
  ByteReader In{Payload};
  const PppProtocol Protocol = ReadPppProtocol(In);
  if (Protocol == PppProtocol::Pap || Protocol == PppProtocol::Chap) return;
  NetDebugPrint("data(first 30 bytes)= %a\n", HexDump(Payload.first(std::min(BytesShown, Payload.size()))));
}

std::optional<DiscoveryTags> ParseDiscoveryTags(ByteSpan Payload) {
  DiscoveryTags Tags;
  for (ByteReader In{Payload}; !In.AtEnd();) {
    const PppoeTag Type{In.U16Be()};
    const ByteSpan Value = In.Bytes(In.U16Be());
    if (!In.Ok()) return std::nullopt;
    switch (Type) {
      case PppoeTag::EndOfList: return Value.empty() ? std::optional{Tags} : std::nullopt;
      case PppoeTag::ServiceName: Tags.ServiceNames.push_back(Value); break;
      case PppoeTag::AcName: Tags.AcName = Value; break;
      case PppoeTag::HostUniq: Tags.HostUniq = Value; break;
      case PppoeTag::AcCookie: Tags.AcCookie = Value; break;
      case PppoeTag::ServiceNameError: Tags.Error = "Service-Name-Error"; break;
      case PppoeTag::AcSystemError: Tags.Error = "AC-System-Error"; break;
      case PppoeTag::GenericError: Tags.Error = "Generic-Error"; break;
    }
  }
  return Tags;
}

void AppendTag(ByteWriter& Tags, PppoeTag Type, ByteSpan Value) {
  constexpr size_t TagHeaderSize = 4;
  constexpr size_t MaxTagsSize = 1484;
  if (Tags.Size() + TagHeaderSize + Value.size() > MaxTagsSize) return;
  Tags.U16Be(static_cast<uint16_t>(Type)).U16Be(static_cast<uint16_t>(Value.size())).Append(Value);
}
