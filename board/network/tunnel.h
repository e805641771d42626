// What happens to the IPv4 stack's frames on their way into and out of a PPPoE session.
#pragma once

#include <optional>

#include "platform/protocols/pppoe_session.h"

namespace Board {

// The whole frame that carries an IPv4 datagram to the server.
Bytes WrapDatagram(const VorlanPppoeData& Session, ByteSpan Datagram);

// Turns a frame of the session that carries a datagram into a plain IPv4 frame, in place. Returns the frame's size.
size_t UnwrapDatagram(const VorlanPppoeData& Session, std::span<uint8_t> Frame);

// The whole frame that answers an ARP request. Every other station lies behind the server.
std::optional<Bytes> AnswerArp(const VorlanPppoeData& Session, ByteSpan Request);

}  // namespace Board
