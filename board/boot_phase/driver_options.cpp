#include "board/boot_phase/driver_options.h"

#include <algorithm>

#include "board/boot_phase/devices.h"
#include "board/boot_phase/option_variables.h"
#include "platform/uefi/devices/storage.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/image.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"

namespace Board {
namespace {

EFI_STATUS Start(EFI_HANDLE Parent, const LoadOption& Option) {
  EFI_HANDLE Driver = nullptr;
  const EFI_STATUS Status =
      gBS->LoadImage(false, Parent, AsDevicePath(WholePath(Option.DevicePath)), nullptr, 0, &Driver);
  // An image that fails the secure-boot check is loaded all the same, only not startable.
  if (Status == EFI_SECURITY_VIOLATION) gBS->UnloadImage(Driver);
  if (EFI_ERROR(Status)) return Status;

  auto* Loaded = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(Driver);
  // An application here would run on every boot, before the boot order and any boot menu.
  if (Loaded->ImageCodeType == EfiLoaderCode) {
    gBS->UnloadImage(Driver);
    return EFI_UNSUPPORTED;
  }
  PoolBuffer Arguments = PoolBuffer::Copy(Option.OptionalData);
  Loaded->LoadOptionsSize = static_cast<uint32_t>(Arguments.size());
  Loaded->LoadOptions = Arguments.Release();  // A driver may read them for as long as it lives.
  return gBS->StartImage(Driver, nullptr, nullptr);
}

}  // namespace

void StartDriverOptions(EFI_HANDLE Parent) {
  bool AnyStarted = false;
  bool Reconnect = false;
  for (const uint16_t Number : DriverVariables.ReadOrder()) {
    const auto Option = DriverVariables.Read(Number);
    if (!Option || !(Option->Attributes & LOAD_OPTION_ACTIVE)) continue;
    const EFI_STATUS Status = Start(Parent, *Option);
    Trace("board: %s: %r", DriverVariables.Name(Number), Status);
    if (EFI_ERROR(Status)) continue;
    AnyStarted = true;
    Reconnect |= (Option->Attributes & LOAD_OPTION_FORCE_RECONNECT) != 0;
  }
  if (Reconnect) DisconnectOtherDevices();
  if (!AnyStarted) return;
  ConnectOtherDevices();
  // A new file system driver needs its partitions, and those on USB are not among the other devices.
  for (EFI_HANDLE Drive : LocateHandles<EFI_BLOCK_IO_PROTOCOL>()) gBS->ConnectController(Drive, nullptr, nullptr, true);
}

}  // namespace Board
