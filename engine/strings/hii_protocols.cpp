#include "engine/strings/hii_protocols.h"

#include "platform/uefi/protocol.h"

namespace {

template <class Protocol>
bool LocateOnce(Protocol*& Interface) {
  if (!Interface) Interface = LocateProtocol<Protocol>();
  return Interface;
}

}  // namespace

EFI_STATUS LocateHiiProtocols() {
  const bool Found =
      LocateOnce(gHiiFont) && LocateOnce(gHiiDatabase) && LocateOnce(gHiiString) && LocateOnce(gHiiConfigRouting);
  return Found ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS GetPackageOwnerProtocol(EFI_HII_HANDLE HiiHandle, const EFI_GUID& Protocol, void** Interface) {
  if (!HiiHandle || HiiHandle == OwnStringsHandle) return EFI_INVALID_PARAMETER;
  EFI_HANDLE Driver = nullptr;
  EFI_STATUS Status = LocateHiiProtocols();
  if (!EFI_ERROR(Status)) Status = gHiiDatabase->GetPackageListHandle(gHiiDatabase, HiiHandle, &Driver);
  return EFI_ERROR(Status) ? Status : gBS->HandleProtocol(Driver, &Protocol, Interface);
}
