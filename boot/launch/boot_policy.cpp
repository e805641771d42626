#include "boot/launch/boot_policy.h"

#include "boot/launch/image_loading.h"
#include "platform/protocols/boot/boot_events.h"
#include "platform/protocols/boot/boot_policy.h"
#include "platform/protocols/boot/uefi_boot_notify.h"
#include "platform/uefi/devices/file.h"
#include "platform/uefi/event.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"

namespace {

std::optional<std::u16string> GetPolicyLoaderPath() {
  const auto* Board = LocateProtocol<BOOT_POLICY_PROTOCOL>();
  BOOT_POLICY Policy{};
  if (!Board || EFI_ERROR(Board->GetPolicy(&Policy)) || Policy.BootFixedDisk != 1 || !Board->IsEnabled())
    return std::nullopt;
  const std::u16string Folder = ByteReader{AsBytes(Policy.Folder)}.Utf16Field(std::size(Policy.Folder));
  return u"EFI\\" + Folder + u"\\Boot\\bootmgfw.efi";
}

bool IsOnFixedDisk(EFI_HANDLE Volume) {
  const auto* Device = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(Volume);
  return Device && !Device->Media->RemovableMedia;
}

}  // namespace

void NotifySetupEntry() {
  if (const auto* Board = LocateProtocol<BOOT_POLICY_PROTOCOL>()) Board->NotifySetupEntry();
}

void NotifyBeforeUefiBoot() {
  if (const auto* Board = LocateProtocol<UEFI_BOOT_NOTIFY_PROTOCOL>()) Board->BeforeBoot();
}

void NotifyAfterUefiBoot() {
  if (const auto* Board = LocateProtocol<UEFI_BOOT_NOTIFY_PROTOCOL>()) Board->AfterBoot();
}

void BootFixedDiskBootManager() {
  const auto Path = GetPolicyLoaderPath();
  if (!Path) return;
  for (const EFI_HANDLE Volume : LocateHandles<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) {
    if (!IsOnFixedDisk(Volume) || !File::OpenVolume(Volume).Open(*Path)) continue;
    if (const LoadResult Loaded = LoadBootImage(MakeFileDevicePath(Volume, *Path))) {
      SignalNamedEvent(BootEvent::BeforeImageStart);
      gBS->StartImage(Loaded.Image, nullptr, nullptr);
    }
  }
}
