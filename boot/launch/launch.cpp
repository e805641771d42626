#include "boot/launch/launch.h"

#include "boot/launch/device_search.h"
#include "boot/launch/image_loading.h"
#include "boot/launch/shell_watch.h"
#include "boot/legacy/legacy_bios.h"
#include "boot/logo/boot_graphics_table.h"
#include "boot/logo/logo.h"
#include "boot/options/boot_now.h"
#include "boot/post/boot_flow.h"
#include "boot/post/post_screen.h"
#include "boot/security/security.h"
#include "boot/variables.h"
#include "engine/hooks.h"
#include "engine/state.h"
#include "platform/protocols/boot/boot_events.h"
#include "platform/protocols/boot/boot_hand_over.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/devices/storage.h"
#include "platform/uefi/event.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/formats/firmware_volume.h"
#include "platform/uefi/image.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "tui/screen/text_screen.h"

namespace {

constexpr uint32_t ReadyToBootCode = 0x03051001;
constexpr uint32_t ImageNotLoadedCode = 0x03051002;
constexpr uint32_t ImageFailedCode = 0x03051003;

void PrepareLegacyBoot() {
  CallHook(HOOK_BEFORE_LEGACY_BOOT);
  RemoveBootGraphicsTable();
}

void PrepareUefiBoot() {
  CallHook(HOOK_BEFORE_UEFI_BOOT);
  const bool LogoWasDrawn = gPostScreenResolution.Width && gPostScreenResolution.Height;
  if (LogoWasDrawn && GetScreenResolution() != gPostScreenResolution) SetGraphicsModeClosestTo(gPostScreenResolution);
  SignalNamedEvent(BootEvent::BeforeImageStart);
  RegisterShellStartNotify();
}

EFI_STATUS HandOver(ByteSpan Path) {
  IsLegacyPath(Path) ? PrepareLegacyBoot() : PrepareUefiBoot();
  const auto* Board = LocateProtocol<BOOT_HAND_OVER_PROTOCOL>();
  const EFI_STATUS Status = Board ? Board->Launch() : EFI_UNSUPPORTED;
  SignalNamedEvent(BootEvent::LaunchReturned);
  return Status;
}

bool IsConsoleInGraphicsMode() {
  EFI_CONSOLE_CONTROL_SCREEN_MODE Mode = EfiConsoleControlScreenText;
  if (gConsoleControl) gConsoleControl->GetMode(gConsoleControl, &Mode, nullptr, nullptr);
  return Mode == EfiConsoleControlScreenGraphics;
}

EFI_STATUS LaunchLegacy(ByteSpan Path) {
  if (IsConsoleInGraphicsMode()) {
    SetConsoleMode(EfiConsoleControlScreenText);
    MarkBootGraphicsNotDisplayed();
  }
  PrepareLegacyBoot();
  const EFI_STATUS Status = LegacyBoot(Path);
  ReportSecurityViolation(Status);
  CallHook(HOOK_AFTER_LEGACY_BOOT);
  SignalNamedEvent(BootEvent::LaunchReturned);
  return Status;
}

EFI_STATUS StartLoadedImage(EFI_HANDLE Image, Bytes LoadOptions) {
  if (gST->ConOut) gST->ConOut->EnableCursor(gST->ConOut, false);
  if (auto* Loaded = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(Image)) {
    Loaded->LoadOptions = LoadOptions.empty() ? nullptr : LoadOptions.data();
    Loaded->LoadOptionsSize = static_cast<uint32_t>(LoadOptions.size());
  }
  PrepareUefiBoot();
  const EFI_STATUS Status = gBS->StartImage(Image, nullptr, nullptr);
  CloseShellStartNotify();
  CallHook(HOOK_AFTER_UEFI_BOOT);
  SignalNamedEvent(BootEvent::LaunchReturned);
  ClearGraphicsScreen();
  return Status;
}

/// A failed image may have left anything on the console.
void ResetConsole() {
  gDisplayedScreenBuffer = {};
  if (auto* Console = gST->ConOut) {
    Console->EnableCursor(Console, false);
    Console->SetAttribute(Console, TextColor::Highlight);
    Console->ClearScreen(Console);
  }
  MarkTextScreenDirty();
}

EFI_STATUS LaunchUefi(ByteSpan Path, ByteSpan LoadOptions, bool ReportErrors) {
  const LoweredTpl Priority;
  const auto ReportError = [ReportErrors](uint32_t Code) {
    if (ReportErrors) ReportStatusCode(EFI_ERROR_CODE | EFI_ERROR_MAJOR, Code);
  };

  const Bytes Expanded = ExpandHardDrivePath(Path);
  const LoadResult Loaded = LoadWithFallbacks(Expanded.empty() ? Path : Expanded);
  if (!Loaded) {
    ReportError(ImageNotLoadedCode);
    return Loaded.Status;
  }

  const EFI_STATUS Status = StartLoadedImage(Loaded.Image, {LoadOptions.begin(), LoadOptions.end()});
  if (EFI_ERROR(Status)) {
    ReportError(ImageFailedCode);
    ResetConsole();
  } else {
    MarkBootGraphicsNotDisplayed();
  }
  return Status;
}

/// Takes a copy of the option, which the image may delete by way of setup.
EFI_STATUS LaunchAsCurrent(const BOOT_OPTION Option) {
  const std::u16string Name = BootOptionVariableName(Option.OptionNumber);
  Trace("boot: starting %s, %s", Name, Option.Description);
  BootCurrentVariable.WriteValue(Option.OptionNumber);
  const EFI_STATUS Status = LaunchDevicePath(Option.DevicePath, Option.OptionalData, LaunchWay::BootOption);
  BootCurrentVariable.Delete();
  Trace("boot: %s returned: %r", Name, Status);
  return Status;
}

/// Launches what PathOn makes of each handle, until one launch succeeds.
EFI_STATUS LaunchFromEach(const EFI_GUID& Protocol, LaunchWay Way, auto PathOn) {
  EFI_STATUS Status = EFI_UNSUPPORTED;
  for (const EFI_HANDLE Handle : LocateHandles(Protocol)) {
    if (DevicePathOf(Handle).empty()) continue;
    Status = LaunchDevicePath(PathOn(Handle), {}, Way);
    if (!EFI_ERROR(Status)) break;
  }
  return Status;
}

}  // namespace

EFI_STATUS LaunchDevicePath(ByteSpan Path, ByteSpan LoadOptions, LaunchWay Way) {
  const PostStatus Before = std::exchange(gPostStatus, PostStatus::Booting);
  // The board does its last steps before an operating system runs, its locks among them, on this signal.
  const EFI_STATUS Told = Way == LaunchWay::Recovery ? EFI_SUCCESS : SignalEventGroup(EFI_EVENT_GROUP_READY_TO_BOOT);
  if (EFI_ERROR(Told)) {
    Trace("boot: the board could not be told of the launch: %r", Told);
    gPostStatus = Before;
    return Told;
  }
  ReportStatusCode(EFI_PROGRESS_CODE, ReadyToBootCode);
  FreezeHddSecurity();

  EFI_STATUS Status;
  if (IsHandOverStored()) {
    Status = HandOver(Path);
  } else {
    SetTextScreenSize(MaxScreenColumns, MaxScreenRows);
    Status = IsLegacyPath(Path) ? LaunchLegacy(Path) : LaunchUefi(Path, LoadOptions, Way == LaunchWay::BootOption);
  }
  gPostStatus = Before;
  return Status;
}

EFI_STATUS LaunchBootOption(uint16_t Number, std::span<const uint16_t> RemainingOrder) {
  const BOOT_OPTION* Option = FindBootOption(Number);
  if (!Option) return EFI_NOT_FOUND;
  if (!IsHandOverStored())
    SetBbsPriorities(RemainingOrder.empty() ? std::span<const uint16_t>{&Number, 1} : RemainingOrder);
  return LaunchAsCurrent(*Option);
}

EFI_STATUS BootNowByIndex(size_t Index) {
  CallHook(HOOK_BEFORE_BOOT_NOW);
  if (gBootOptions.empty()) return EFI_NOT_FOUND;
  const auto Entry = FindBootNowEntry(Index);
  if (!Entry) return EFI_OUT_OF_RESOURCES;
  if (Entry->Option->IsLegacyGroup() && EFI_ERROR(MoveLegacyDeviceFirst(*Entry->Option, Entry->Device)))
    return EFI_UNSUPPORTED;

  EFI_HANDLE Marker = nullptr;
  gBS->InstallProtocolInterface(&Marker, &BootEvent::BootNowMarker, EFI_NATIVE_INTERFACE, nullptr);
  const EFI_STATUS Status = LaunchAsCurrent(*Entry->Option);
  gBS->UninstallProtocolInterface(Marker, &BootEvent::BootNowMarker, nullptr);
  return Status;
}

EFI_STATUS BootFileFromFileSystems(std::u16string_view File, LaunchWay Way) {
  return LaunchFromEach(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, Way,
                        [File](EFI_HANDLE Volume) { return MakeFileDevicePath(Volume, File); });
}

EFI_STATUS BootFirmwareVolumeFile(const EFI_GUID& File) {
  return LaunchFromEach(EFI_FIRMWARE_VOLUME2_PROTOCOL::Guid, LaunchWay::Search, [&File](EFI_HANDLE Volume) {
    return JoinDevicePaths(DevicePathOf(Volume), MakeDevicePath(PathKind::FirmwareFile, AsBytes(File)));
  });
}
