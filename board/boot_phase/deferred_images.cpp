#include "board/boot_phase/deferred_images.h"

#include "platform/uefi/protocol.h"
#include "platform/uefi/services.h"
#include "platform/uefi/trace.h"

namespace Board {
namespace {

// Installed by the firmware's security driver for each image that it refused to load before the end of DXE.
struct EFI_DEFERRED_IMAGE_LOAD_PROTOCOL {
  static constexpr EFI_GUID Guid = "15853D7C-3DDF-43E0-A1CB-EBF85B8F872C"_guid;
  EFI_STATUS(EFIAPI* GetImageInfo)
  (EFI_DEFERRED_IMAGE_LOAD_PROTOCOL* This, size_t Index, EFI_DEVICE_PATH_PROTOCOL** Path, void** Image,
   size_t* ImageSize, BOOLEAN* BootOption);
};

constexpr size_t WatchdogSeconds = size_t{5} * 60;  // What a driver gets for its start, as a boot option does.

void StartImage(EFI_HANDLE BootPhase, EFI_DEVICE_PATH_PROTOCOL* Path) {
  EFI_HANDLE Image = nullptr;
  const EFI_STATUS Loaded = gBS->LoadImage(false, BootPhase, Path, nullptr, 0, &Image);
  if (EFI_ERROR(Loaded)) return Trace("board: a deferred image did not load: %r", Loaded);
  gBS->SetWatchdogTimer(WatchdogSeconds, 0, 0, nullptr);
  const EFI_STATUS Started = gBS->StartImage(Image, nullptr, nullptr);
  gBS->SetWatchdogTimer(0, 0, 0, nullptr);
  Trace("board: started a deferred image: %r", Started);
}

}  // namespace

void StartDeferredImages(EFI_HANDLE BootPhase) {
  for (EFI_HANDLE Handle : LocateHandles<EFI_DEFERRED_IMAGE_LOAD_PROTOCOL>()) {
    auto* Deferred = HandleProtocol<EFI_DEFERRED_IMAGE_LOAD_PROTOCOL>(Handle);
    EFI_DEVICE_PATH_PROTOCOL* Path = nullptr;
    void* Data = nullptr;
    size_t Size = 0;
    BOOLEAN BootOption = false;
    for (size_t Index = 0;
         Deferred && !EFI_ERROR(Deferred->GetImageInfo(Deferred, Index, &Path, &Data, &Size, &BootOption)); ++Index) {
      // A boot option's image is loaded when it is booted.
      if (!BootOption) StartImage(BootPhase, Path);
    }
  }
}

}  // namespace Board
