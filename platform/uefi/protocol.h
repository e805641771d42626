// Typed access to the handle database. A protocol's struct names its GUID in a static member `Guid`.
#pragma once

#include "platform/uefi/services.h"

template <typename Protocol>
Protocol* LocateProtocol(const EFI_GUID& Guid = Protocol::Guid) {
  void* Interface = nullptr;
  return EFI_ERROR(gBS->LocateProtocol(&Guid, nullptr, &Interface)) ? nullptr : static_cast<Protocol*>(Interface);
}

template <typename Protocol>
Protocol* HandleProtocol(EFI_HANDLE Handle, const EFI_GUID& Guid = Protocol::Guid) {
  void* Interface = nullptr;
  return EFI_ERROR(gBS->HandleProtocol(Handle, &Guid, &Interface)) ? nullptr : static_cast<Protocol*>(Interface);
}

// Makes a new handle when Handle is null.
template <typename Protocol>
EFI_STATUS InstallProtocol(EFI_HANDLE& Handle, Protocol& Interface, const EFI_GUID& Guid = Protocol::Guid) {
  return gBS->InstallProtocolInterface(&Handle, &Guid, EFI_NATIVE_INTERFACE, &Interface);
}

template <typename Protocol>
EFI_STATUS InstallOnNewHandle(Protocol& Interface) {
  EFI_HANDLE Handle = nullptr;
  return InstallProtocol(Handle, Interface);
}

template <typename Protocol>
EFI_STATUS UninstallProtocol(EFI_HANDLE Handle, Protocol& Interface, const EFI_GUID& Guid = Protocol::Guid) {
  return gBS->UninstallProtocolInterface(Handle, &Guid, &Interface);
}

// These two also see marker protocols, whose interface is null.
bool IsProtocolInstalled(const EFI_GUID& Guid);
bool HasProtocol(EFI_HANDLE Handle, const EFI_GUID& Guid);

std::vector<EFI_HANDLE> LocateHandles(const EFI_GUID& Guid);
std::vector<EFI_HANDLE> LocateAllHandles();

template <typename Protocol>
std::vector<EFI_HANDLE> LocateHandles() {
  return LocateHandles(Protocol::Guid);
}
