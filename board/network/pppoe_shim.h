// Sits between an adapter's driver and the stack above it. While the setup driver has a PPPoE session up on that
// adapter, IPv4 goes through the session. At all other times every call passes straight through.
#pragma once

#include "platform/uefi/net/link.h"

namespace Board {

// Does nothing to an adapter that has the shim already.
void InsertPppoeShim(EFI_SIMPLE_NETWORK_PROTOCOL& Adapter);

}  // namespace Board
