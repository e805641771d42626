#include "boot/launch/image_loading.h"

#include "boot/dialogs/post_dialogs.h"
#include "boot/launch/device_search.h"
#include "boot/logo/boot_graphics_table.h"
#include "boot/post/post_screen.h"
#include "engine/services/driver_health.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "platform/uefi/devices/storage.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/formats/load_option.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "resources/string_ids.h"
#include "tui/screen/text_screen.h"

namespace {

void ShowViolationBox() {
  Trace("boot: secure boot violation");
  SetConsoleMode(EfiConsoleControlScreenText);
  SetTextModeForScreenSize();
  ClearTextScreen();
  constexpr EFI_STRING_ID Buttons[] = {Str::Ok};
  ShowPostMessageBoxEx(GetHiiString(Str::SecureBootViolation).c_str(),
                       GetHiiString(Str::SecureBootViolationText).c_str(), nullptr, MessageBoxStyle::Critical,
                       MessageBoxType::Options, Buttons, std::size(Buttons), nullptr, 0, nullptr, nullptr);
}

void ReportBootDenied(EFI_STATUS Status) {
  if (Status != EFI_SECURITY_VIOLATION && Status != EFI_ACCESS_DENIED) return;
  // With this status the box takes itself off the screen again.
  const PostStatus Before = std::exchange(gPostStatus, PostStatus::GraphicalSetup);
  ShowViolationBox();
  gPostStatus = Before;
  MarkBootGraphicsNotDisplayed();
}

LoadResult LoadOrReport(ByteSpan Path) {
  const LoadResult Result = LoadBootImage(Path);
  ReportBootDenied(Result.Status);
  return Result;
}

/// A drive notices that its medium was changed only when it is read.
void ProbeMedia(EFI_HANDLE Volume) {
  auto* Device = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(Volume);
  if (!Device) return;
  if (const PoolBuffer Block = PoolBuffer::Allocate(Device->Media->BlockSize))
    Device->ReadBlocks(Device, Device->Media->MediaId, 0, Block.size(), Block.data());
}

}  // namespace

LoadResult LoadBootImage(ByteSpan Path) {
  EFI_HANDLE Image = nullptr;
  const EFI_STATUS Status = gBS->LoadImage(true, gImageHandle, AsDevicePath(Path), nullptr, 0, &Image);
  // With this status the image is in memory, though it may never be started.
  if (Status == EFI_SECURITY_VIOLATION && Image) gBS->UnloadImage(Image);
  return {Status, EFI_ERROR(Status) ? nullptr : Image};
}

LoadResult LoadWithFallbacks(ByteSpan Path) {
  LoadResult Result = LoadOrReport(Path);
  if (!Result && !EFI_ERROR(RepairBootDeviceDriver(Path))) Result = LoadOrReport(Path);
  if (Result) return Result;

  // The default loader is only a fallback. Where it fails too, the failure of the loader named is the one to report: a
  // refusal says more than a volume that has no default loader.
  const EFI_HANDLE Volume = FindRemovableMediaFileSystem(Path);
  if (!Volume) return {Result.Status};
  const Bytes DefaultLoader = MakeFileDevicePath(Volume, REMOVABLE_MEDIA_FILE);
  ProbeMedia(Volume);
  const LoadResult Fallback = LoadOrReport(DefaultLoader);
  return Fallback ? Fallback : LoadResult{Result.Status};
}

void ReportSecurityViolation(EFI_STATUS Status) {
  if (Status == EFI_SECURITY_VIOLATION) ShowViolationBox();
}
