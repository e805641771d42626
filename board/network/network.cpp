#include "board/network/network.h"

#include "board/network/pppoe_shim.h"
#include "platform/uefi/event.h"
#include "platform/uefi/net/ipv4.h"
#include "platform/uefi/protocol.h"

namespace Board {
namespace {

// Only its presence matters. Whoever calls it learns that the adapter has no address of its own.
EFI_STATUS EFIAPI StartConfiguration(EFI_IP4_CONFIG_PROTOCOL*, EFI_EVENT, EFI_EVENT) { return EFI_UNSUPPORTED; }
EFI_STATUS EFIAPI StopConfiguration(EFI_IP4_CONFIG_PROTOCOL*) { return EFI_NOT_STARTED; }
EFI_STATUS EFIAPI GetConfiguration(EFI_IP4_CONFIG_PROTOCOL*, size_t*, void*) { return EFI_NOT_STARTED; }
EFI_IP4_CONFIG_PROTOCOL gIp4Config{StartConfiguration, StopConfiguration, GetConfiguration};

void EFIAPI OnAdapterArrived(EFI_EVENT, void*) {
  for (EFI_HANDLE Marked : LocateHandles<EFI_IP4_CONFIG_PROTOCOL>()) {
    if (!HasProtocol(Marked, EFI_SIMPLE_NETWORK_PROTOCOL::Guid)) UninstallProtocol(Marked, gIp4Config);
  }
  for (EFI_HANDLE Adapter : LocateHandles<EFI_SIMPLE_NETWORK_PROTOCOL>()) {
    InsertPppoeShim(*HandleProtocol<EFI_SIMPLE_NETWORK_PROTOCOL>(Adapter));
    if (!HasProtocol(Adapter, gIp4Config.Guid)) InstallProtocol(Adapter, gIp4Config);
  }
}

}  // namespace

EFI_STATUS NetworkEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  return Event::OnProtocol(EFI_SIMPLE_NETWORK_PROTOCOL::Guid, OnAdapterArrived).Release() ? EFI_SUCCESS
                                                                                          : EFI_OUT_OF_RESOURCES;
}

}  // namespace Board
