#include "platform/uefi/formats/firmware_volume.h"

#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"

PoolBuffer ReadVolumeSection(EFI_HANDLE Volume, const EFI_GUID& FileName, EFI_SECTION_TYPE Type, size_t Instance,
                             EFI_STATUS* Status) {
  auto* Files = HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(Volume);
  void* Data = nullptr;
  size_t Size = 0;
  uint32_t Authentication = 0;
  const EFI_STATUS Result =
      Files ? Files->ReadSection(Files, &FileName, Type, Instance, &Data, &Size, &Authentication) : EFI_UNSUPPORTED;
  if (Status) *Status = Result;
  return EFI_ERROR(Result) ? PoolBuffer{} : PoolBuffer::Adopt(Data, Size);
}

PoolBuffer ReadRawSectionFromVolumes(const EFI_GUID& FileName, EFI_SECTION_TYPE Type, size_t Instance) {
  for (EFI_HANDLE Volume : LocateHandles<EFI_FIRMWARE_VOLUME2_PROTOCOL>()) {
    if (PoolBuffer Section = ReadVolumeSection(Volume, FileName, Type, Instance)) return Section;
  }
  return {};
}

Bytes FirmwareFileDevicePath(const EFI_GUID& FileName) {
  for (EFI_HANDLE Volume : LocateHandles<EFI_FIRMWARE_VOLUME2_PROTOCOL>()) {
    auto* Files = HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(Volume);
    size_t Size = 0;
    EFI_FV_FILETYPE Type{};
    uint32_t Attributes = 0;
    uint32_t Authentication = 0;
    if (!EFI_ERROR(Files->ReadFile(Files, &FileName, nullptr, &Size, &Type, &Attributes, &Authentication))) {
      return JoinDevicePaths(DevicePathOf(Volume), MakeDevicePath(PathKind::FirmwareFile, AsBytes(FileName)));
    }
  }
  return {};
}
