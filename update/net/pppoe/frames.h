// PPPoE frames, and the tags of those that discover a server.
#pragma once

#include <optional>

#include "platform/uefi/net/pppoe.h"

struct PppoeFrame {
  EthernetHeader Ethernet;
  PppoeHeader Header;
  ByteSpan Payload;
};

// From what follows the Ethernet header. Nothing unless the payload is all there.
std::optional<PppoeFrame> ParsePppoeFrame(const EthernetHeader& Ethernet, ByteSpan Data);
// The payload is given in parts, so that the frame is the only new copy of them.
Bytes BuildPppoeFrame(const EthernetHeader& Ethernet, PppoeHeader Header, std::initializer_list<ByteSpan> Payload);
enum class FrameDirection { Sent, Received };
// Shows the start of the payload too, unless it belongs to a login.
void TracePppoeFrame(FrameDirection Direction, const PppoeFrame& Frame);

enum class PppoeTag : uint16_t {
  EndOfList = 0x0000,
  ServiceName = 0x0101,
  AcName,
  HostUniq,
  AcCookie,
  ServiceNameError = 0x0201,
  AcSystemError,
  GenericError,
};

struct DiscoveryTags {
  std::vector<ByteSpan> ServiceNames;
  std::optional<ByteSpan> AcName;
  std::optional<ByteSpan> AcCookie;
  std::optional<ByteSpan> HostUniq;
  std::string_view Error;  // The name of an error tag.
};

// Nothing unless the tags fill the payload exactly, or end early in the proper way.
std::optional<DiscoveryTags> ParseDiscoveryTags(ByteSpan Payload);
// A tag that would not fit into a frame is left out.
void AppendTag(ByteWriter& Tags, PppoeTag Type, ByteSpan Value);
