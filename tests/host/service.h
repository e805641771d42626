// Turns a lambda without captures into a function that a UEFI table can point to:
//   Protocol.Reset = Host::Service<[](PROTOCOL*, BOOLEAN) { return EFI_SUCCESS; }>;
// (g++ 12 ends the argument at a bare `>` in the body; put such a comparison in parentheses or in a function.)
#pragma once

#include "platform/uefi/base.h"

namespace Host {

template <auto Body, typename Call = decltype(&decltype(Body)::operator())>
struct ServiceOf;

template <auto Body, typename Closure, typename Result, typename... Parameters>
struct ServiceOf<Body, Result (Closure::*)(Parameters...) const> {
  static Result EFIAPI Function(Parameters... Arguments) { return Body(Arguments...); }
};

template <auto Body>
inline constexpr auto Service = &ServiceOf<Body>::Function;

}  // namespace Host
