// Where a connection starts and ends, and the way between.
#pragma once

#include <bit>

#include "update/net/base/debug.h"

inline constexpr EFI_IPv4_ADDRESS NoAddress{};

struct NET_ROUTE_ENTRY {
  EFI_IPv4_ADDRESS SubnetAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  EFI_IPv4_ADDRESS GatewayAddress;
};

struct NET_ROUTE_CONFIG {
  EFI_IPv4_ADDRESS StationAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  uint32_t RouteCount;
  NET_ROUTE_ENTRY* Routes;
};

// All that a UDP or TCP session needs to reach its peer.
struct NetPath {
  EFI_HANDLE Agent = nullptr;
  EFI_HANDLE Adapter = nullptr;
  EFI_IPv4_ADDRESS StationAddress{};
  EFI_IPv4_ADDRESS SubnetMask{};
  EFI_IPv4_ADDRESS RemoteAddress{};
  uint16_t RemotePort = 0;
  std::vector<NET_ROUTE_ENTRY> Routes;

  // A point-to-point link has no route record.
  void GoThrough(EFI_HANDLE Device, const NET_ROUTE_CONFIG* Config) {
    Adapter = Device;
    Routes.clear();
    if (Config) Routes.assign(Config->Routes, Config->Routes + Config->RouteCount);
  }
};

// For a configured UDP or TCP child. Entries without a gateway are left out.
template <typename Protocol>
EFI_STATUS AddRoutes(Protocol* Child, std::span<const NET_ROUTE_ENTRY> Routes) {
  const auto AsNumber = [](const EFI_IPv4_ADDRESS& Address) { return std::bit_cast<uint32_t>(Address); };
  NetDebugPrint("RouteTableSize=%x\n", Routes.size());
  for (size_t Index = 0; Index < Routes.size(); ++Index) {
    const auto& [Subnet, Mask, Gateway] = Routes[Index];
    if (Gateway == NoAddress) continue;
    NetDebugPrint("SubnetAddress[%x]=%x\n", Index, AsNumber(Subnet));
    NetDebugPrint("SubnetMask[%x]=%x\n", Index, AsNumber(Mask));
    NetDebugPrint("GatewayAddress[%x]=%x\n", Index, AsNumber(Gateway));
    if (const EFI_STATUS Status = Child->Routes(Child, false, &Subnet, &Mask, &Gateway); EFI_ERROR(Status))
      return Status;
  }
  return EFI_SUCCESS;
}
