// The one DNS question that we ask, a host's IPv4 address, and its answer (RFC 1035).
#pragma once

#include <optional>

#include "platform/uefi/net/ipv4.h"

// Nothing when the name, or one of its labels, is empty or too long.
std::optional<Bytes> BuildDnsQuery(uint16_t Identifier, std::string_view Host);

// The first address in a recursive server's answer to that very query.
std::optional<EFI_IPv4_ADDRESS> ParseDnsAnswer(ByteSpan Query, ByteSpan Answer);
