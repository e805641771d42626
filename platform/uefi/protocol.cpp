#include "platform/uefi/protocol.h"

#include "platform/uefi/pool.h"

namespace {

std::vector<EFI_HANDLE> Search(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID* Guid) {
  size_t Count = 0;
  EFI_HANDLE* Found = nullptr;
  if (EFI_ERROR(gBS->LocateHandleBuffer(Type, Guid, nullptr, &Count, &Found))) return {};
  const PoolPtr<EFI_HANDLE> Owner{Found};
  return std::vector<EFI_HANDLE>(Found, Found + Count);  // Braces would make a list of these two pointers.
}

}  // namespace

bool IsProtocolInstalled(const EFI_GUID& Guid) {
  void* Interface = nullptr;
  return !EFI_ERROR(gBS->LocateProtocol(&Guid, nullptr, &Interface));
}

bool HasProtocol(EFI_HANDLE Handle, const EFI_GUID& Guid) {
  void* Interface = nullptr;
  return !EFI_ERROR(gBS->HandleProtocol(Handle, &Guid, &Interface));
}

std::vector<EFI_HANDLE> LocateHandles(const EFI_GUID& Guid) { return Search(ByProtocol, &Guid); }
std::vector<EFI_HANDLE> LocateAllHandles() { return Search(AllHandles, nullptr); }
