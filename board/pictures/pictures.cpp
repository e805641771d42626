#include "board/pictures/pictures.h"

#include <algorithm>
#include <map>

#include "platform/protocols/gui_image.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/formats/firmware_volume.h"
#include "platform/uefi/protocol.h"

namespace Board {
namespace {

constexpr uint8_t PackageSignature[] = {'V', 'I', 'M', 'G'};

struct IndexEntry {
  uint32_t Id;
  uint32_t Offset;
  uint32_t Size;
};

std::map<EFI_GUID, PoolBuffer> gOpenPackages;

EFI_STATUS EFIAPI OpenPackage(const EFI_GUID* Package) {
  if (!Package) return EFI_INVALID_PARAMETER;
  if (gOpenPackages.contains(*Package)) return EFI_SUCCESS;
  PoolBuffer File = ReadRawSectionFromVolumes(*Package);
  if (!File) return EFI_NOT_FOUND;
  gOpenPackages.emplace(*Package, std::move(File));
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ClosePackage(const EFI_GUID* Package) {
  if (!Package) return EFI_INVALID_PARAMETER;
  return gOpenPackages.erase(*Package) != 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS EFIAPI GetImage(const EFI_GUID* Package, uint16_t Id, const uint8_t** Data, size_t* Size) {
  if (!Data || !Size) return EFI_INVALID_PARAMETER;
  if (const EFI_STATUS Status = OpenPackage(Package); EFI_ERROR(Status)) return Status;
  const ByteSpan File = FindPicture(gOpenPackages[*Package].Span(), Id);
  *Data = File.data();
  *Size = File.size();
  return File.empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
}

// Here every frame of a series has an id of its own.
EFI_STATUS EFIAPI GetIndexedImage(const EFI_GUID* Package, uint16_t Id, uint32_t, uint32_t, const uint8_t** Data,
                                  size_t* Size) {
  return GetImage(Package, Id, Data, Size);
}

GUI_IMAGE_PROTOCOL gProtocol{.Unused1To16 = {},
                             .OpenPackage = OpenPackage,
                             .GetImage = GetImage,
                             .ClosePackage = ClosePackage,
                             .GetIndexedImage = GetIndexedImage};

}  // namespace

ByteSpan FindPicture(ByteSpan Package, uint16_t Id) {
  ByteReader In{Package};
  if (!std::ranges::equal(In.Bytes(sizeof(PackageSignature)), PackageSignature)) return {};
  for (uint32_t Left = In.U32(); Left > 0 && In.Ok(); --Left) {
    const auto Entry = In.Read<IndexEntry>();
    if (Entry.Id != Id) continue;
    In.Seek(Entry.Offset);
    return In.Bytes(Entry.Size);
  }
  return {};
}

EFI_STATUS PicturesEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE*) { return InstallProtocol(Image, gProtocol); }

}  // namespace Board
