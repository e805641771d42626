// Ethernet frames, and PPP over Ethernet (RFC 2516) inside them.
#pragma once

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/net/link.h"

enum class EtherType : uint16_t { Ipv4 = 0x0800, Arp = 0x0806, PppoeDiscovery = 0x8863, PppoeSession = 0x8864 };

inline constexpr EthernetAddress BroadcastMac{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr size_t EthernetHeaderSize = 14;

struct EthernetHeader {
  EthernetAddress Destination;
  EthernetAddress Source;
  EtherType Type;

  static EthernetHeader Read(ByteReader& In) {
    return {In.Read<EthernetAddress>(), In.Read<EthernetAddress>(), EtherType{In.U16Be()}};
  }
  ByteWriter Begin() const {
    ByteWriter Out;
    Out.Write(Destination).Write(Source).U16Be(static_cast<uint16_t>(Type));
    return Out;
  }
};

enum class PppoeCode : uint8_t { Session = 0x00, Pado = 0x07, Padi = 0x09, Padr = 0x19, Pads = 0x65, Padt = 0xA7 };
enum class PppProtocol : uint16_t { Ip = 0x0021, Ipcp = 0x8021, Lcp = 0xC021, Pap = 0xC023, Chap = 0xC223 };

inline constexpr uint8_t PppoeVersionType = 0x11;
inline constexpr uint16_t PppoeMru = 1492;  // What the PPPoE and PPP headers leave of an Ethernet frame.

struct PppoeHeader {
  uint8_t VersionType = PppoeVersionType;
  PppoeCode Code = PppoeCode::Session;
  uint16_t SessionId = 0;
  uint16_t Length = 0;

  static PppoeHeader Read(ByteReader& In) { return {In.U8(), PppoeCode{In.U8()}, In.U16Be(), In.U16Be()}; }
  void Write(ByteWriter& Out) const { Out.U8(VersionType).Write(Code).U16Be(SessionId).U16Be(Length); }
};

// The field that opens a session frame's payload. A peer may leave out the leading zero of IP's number.
inline PppProtocol ReadPppProtocol(ByteReader& In) {
  const uint8_t First = In.U8();
  if (First == static_cast<uint16_t>(PppProtocol::Ip)) return PppProtocol::Ip;
  return PppProtocol{static_cast<uint16_t>(First << 8 | In.U8())};
}
