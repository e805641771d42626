// The packets and options that PPP's control protocols share (RFC 1661).
#pragma once

#include <optional>

#include "platform/uefi/net/pppoe.h"

inline constexpr size_t PppHeaderSize = 4;
inline constexpr size_t MaxPppDataSize = PppoeMru - PppHeaderSize;

enum class ControlCode : uint8_t {
  ConfigureRequest = 1,
  ConfigureAck,
  ConfigureNak,
  ConfigureReject,
  TerminateRequest,
  TerminateAck,
  CodeReject,
  ProtocolReject,
  EchoRequest,
  EchoReply,
  DiscardRequest,
};

struct LCP_PACKET {
  uint8_t Code;
  uint8_t Identifier;
  ByteSpan Data;
  ByteSpan Whole;
};

// Nothing unless the length that the packet states lies within the bytes. What follows it is padding.
std::optional<LCP_PACKET> ParsePppPacket(ByteSpan Information);

struct PppOption {
  uint8_t Type;
  ByteSpan Value;
};
using PppOptions = std::vector<PppOption>;

// Nothing unless the options fill the bytes exactly.
std::optional<PppOptions> ParsePppOptions(ByteSpan Data);
// An option that would not fit into a packet is left out.
void AppendOption(ByteWriter& Options, const PppOption& Option);

// Numbers the requests that we make; an answer carries the number of its request.
inline uint8_t gPppIdentifier;

// Where PPP sends its packets.
class PppCarrier {
 public:
  // Data that would exceed the MRU is cut off.
  virtual void SendPacket(PppProtocol Protocol, uint8_t Code, uint8_t Identifier, ByteSpan Data) = 0;

 protected:
  ~PppCarrier() = default;
};
