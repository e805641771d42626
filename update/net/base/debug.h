// The network client's debug trace. Its texts carry their own line ends.
#pragma once

#include "platform/uefi/net/ipv4.h"
#include "platform/uefi/text/print.h"

// An empty pattern writes nothing.
void NetDebugWrite(std::string_view Pattern, std::initializer_list<PrintArgument> Arguments);

template <typename... Types>
void NetDebugPrint(std::string_view Pattern, const Types&... Arguments) {
  NetDebugWrite(Pattern, {PrintArgument(Arguments)...});
}

// Traces why a check refuses something: `if (!Good) return Refuse("Why\n");`
template <typename... Types>
bool Refuse(std::string_view Pattern, const Types&... Arguments) {
  NetDebugPrint(Pattern, Arguments...);
  return false;
}

// Passes a status on. An error is traced first, by a text that may hold a %r.
EFI_STATUS TraceFailure(EFI_STATUS Status, std::string_view Pattern);

std::string Dotted(const EFI_IPv4_ADDRESS& Address);
std::string HexDump(ByteSpan Data);
