// The PPPoE session that the driver has negotiated. The driver does not carry IP over it: while Connected is set, the
// board wraps the IPv4 stack's frames in these headers.
#pragma once

#include "platform/uefi/net/pppoe.h"

struct VorlanPppoeData {
  static constexpr EFI_GUID Guid = "A9ED37BF-4A20-469B-86C2-B90FB6F3F7F4"_guid;

  BOOLEAN Connected = false;
  EthernetAddress ClientAddress{};
  EthernetAddress ServerAddress{};
  uint8_t Padding = 0;
  EtherType Type = EtherType::PppoeSession;
  uint8_t VersionType = PppoeVersionType;
  PppoeCode Code = PppoeCode::Session;
  std::array<uint8_t, 2> WireSessionId{};  // Unlike the two types, with the high byte first.
  PppProtocol Protocol = PppProtocol::Ip;

  uint16_t SessionId() const { return ByteReader{WireSessionId}.U16Be(); }
  void SetSessionId(uint16_t Id) { WireSessionId = {static_cast<uint8_t>(Id >> 8), static_cast<uint8_t>(Id)}; }
};
static_assert(sizeof(VorlanPppoeData) == 22);
