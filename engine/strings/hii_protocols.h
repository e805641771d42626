// The HII protocols that the engine works with, and its own package list.
#pragma once

#include "platform/uefi/base.h"
#include "platform/uefi/hii/hii.h"

inline EFI_HII_FONT_PROTOCOL* gHiiFont = nullptr;
inline EFI_HII_DATABASE_PROTOCOL* gHiiDatabase = nullptr;
inline EFI_HII_STRING_PROTOCOL* gHiiString = nullptr;
inline EFI_HII_CONFIG_ROUTING_PROTOCOL* gHiiConfigRouting = nullptr;

inline EFI_HII_HANDLE gEngineHiiHandle = nullptr;

// All bits set: the engine's own strings. A control with this handle has no driver to call.
inline const EFI_HII_HANDLE OwnStringsHandle = reinterpret_cast<EFI_HII_HANDLE>(~uintptr_t{0});

// Cheap to call again.
EFI_STATUS LocateHiiProtocols();

// A protocol of the driver that published a package list.
EFI_STATUS GetPackageOwnerProtocol(EFI_HII_HANDLE HiiHandle, const EFI_GUID& Protocol, void** Interface);

template <class Protocol>
EFI_STATUS GetPackageOwnerProtocol(EFI_HII_HANDLE HiiHandle, Protocol*& Interface) {
  return GetPackageOwnerProtocol(HiiHandle, Protocol::Guid, reinterpret_cast<void**>(&Interface));
}
