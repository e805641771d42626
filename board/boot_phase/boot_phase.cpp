#include "board/boot_phase/boot_phase.h"

#include <cstring>

#include "board/boot_phase/deferred_images.h"
#include "board/boot_phase/device_options.h"
#include "board/boot_phase/devices.h"
#include "board/boot_phase/driver_options.h"
#include "board/boot_phase/flash_files.h"
#include "board/boot_phase/languages.h"
#include "board/boot_phase/physical_presence.h"
#include "board/boot_phase/post_messages.h"
#include "board/boot_phase/usb_on_demand.h"
#include "board/common/events.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/boot/boot_flow_variable.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/event.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/system/hob.h"
#include "platform/uefi/trace.h"

namespace Board {
namespace {

struct EFI_BDS_ARCH_PROTOCOL {
  static constexpr EFI_GUID Guid = "665E3FF6-46CC-11D4-9A38-0090273FC14D"_guid;
  void(EFIAPI* Entry)(EFI_BDS_ARCH_PROTOCOL* This);
};

EFI_HANDLE gBootPhaseImage;

// The platform starts in its largest text mode, in which dialogs laid out for 100 x 31 would sit off centre.
void SelectTextMode() {
  constexpr std::pair<size_t, size_t> Wanted{100, 31};
  auto* Console = gST->ConOut;
  for (int32_t Mode = 0; Console && Mode < Console->Mode->MaxMode; ++Mode) {
    std::pair<size_t, size_t> Size;
    if (EFI_ERROR(Console->QueryMode(Console, Mode, &Size.first, &Size.second)) || Size != Wanted) continue;
    Console->SetMode(Console, Mode);
    return;
  }
}

// The operating system reads the name, so it has to outlast the boot services.
void NameFirmwareVendor() {
  constexpr char16_t Vendor[] = u"Vorlan";
  void* Name = AllocateZeroPool(sizeof Vendor, EfiRuntimeServicesData);
  if (!Name) return;
  gST->FirmwareVendor = static_cast<char16_t*>(std::memcpy(Name, Vendor, sizeof Vendor));
  gST->Hdr.Crc32 = 0;
  gBS->CalculateCrc32(gST, gST->Hdr.HeaderSize, &gST->Hdr.Crc32);
}

// There is no other way to boot: one would lead past the passwords.
[[noreturn]] void HandOverToPostManager() {
  auto* PostManager = LocateProtocol<POST_MANAGER_PROTOCOL>();
  if (!PostManager) {
    Trace("board: there is no post manager");
    if (gST->ConOut) gST->ConOut->OutputString(gST->ConOut, u"The setup driver did not start. System halted.\r\n");
    Hardware::Halt();
  }
  // It returns from a hand-over flow that did not boot; the next call then takes the ordinary way.
  for (;;) {
    Trace("board: calling the post manager");
    Trace("board: the post manager returned %r", PostManager->RunPostBootFlow());
  }
}

void EFIAPI RunBootPhase(EFI_BDS_ARCH_PROTOCOL*) {
  Trace("board: boot phase");
  NameFirmwareVendor();
  PublishLanguages();
  EnumerateBuses();
  StartDeferredImages(gBootPhaseImage);
  const EFI_STATUS ConsolesStored = ConnectConsoles();
  if (IsUsbNeededAtPost()) ConnectUsb();
  SelectTextMode();
  Trace("board: consoles connected");
  SignalEventGroup(ConsolesConnectedGroup);
  WriteMachineSummary();
  ConnectBootDevices();
  StartDriverOptions(gBootPhaseImage);
  ConnectUsbForBoot();
  const EFI_STATUS OptionsStored = UpdateDeviceBootOptions();
  SignalEventGroup(DevicesConnectedGroup);
  ProcessPhysicalPresenceRequest();
  if (ConsolesStored == EFI_OUT_OF_RESOURCES || OptionsStored == EFI_OUT_OF_RESOURCES) ReportFullVariableStore();
  if (IsFlashBootMode()) BootFlowVariable.WriteValue(BootFlow::FirmwareUpdate);
  HandOverToPostManager();
}

EFI_BDS_ARCH_PROTOCOL gBootPhase{RunBootPhase};

}  // namespace

EFI_STATUS BootPhaseEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE*) {
  gBootPhaseImage = Image;
  PublishOnDemandFiles();
  return InstallOnNewHandle(gBootPhase);
}

}  // namespace Board
