#include "update/capsule/flash_driver.h"

#include "platform/hardware/hardware.h"
#include "platform/protocols/console_control.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "resources/settings.h"
#include "update/capsule/volume_walker.h"

namespace {

struct Installation {
  EFI_HANDLE Handle;
  FLASH_UPDATE_PROTOCOL* Driver;
};

// The board's own driver stays in memory when a capsule's takes its place, and stays the judge of every later capsule.
FLASH_UPDATE_PROTOCOL* gBoardFlashDriver;

// Of the write under way: the driver's counter, which counts down, its value at the start, and who shows the progress.
const volatile uint32_t* gFlashProgressCounter;
uint32_t gFlashProgressStart;
FlashProgress gFlashProgressShown;

void EFIAPI IgnoreProgress() {}

void EFIAPI OnFlashProgress() {
  const uint32_t Done = gFlashProgressStart - *gFlashProgressCounter;
  if (gFlashProgressStart != 0 && Done <= gFlashProgressStart) gFlashProgressShown(Done, gFlashProgressStart);
}

bool Accepts(FLASH_UPDATE_PROTOCOL* Driver, ByteSpan Image) {
  if (!Driver || Image.empty()) return false;
  *Driver->Info->Options = FLASH_UPDATE_PROTOCOL::UpdateOptions;
  return Driver->Verify(Image.data(), IgnoreProgress, FLASH_UPDATE_PROTOCOL::UpdateMode) == 0;
}

std::string TextOf(const char* Field) { return Field ? Field : ""; }

std::vector<Installation> UninstallFlashDrivers() {
  std::vector<Installation> Removed;
  for (EFI_HANDLE Handle : LocateHandles<FLASH_UPDATE_PROTOCOL>()) {
    auto* Driver = HandleProtocol<FLASH_UPDATE_PROTOCOL>(Handle);
    if (!EFI_ERROR(UninstallProtocol(Handle, *Driver))) Removed.push_back({Handle, Driver});
  }
  return Removed;
}

void Reinstall(Installation Removed) {
  // A handle that carried nothing else went away with the protocol.
  if (EFI_ERROR(InstallProtocol(Removed.Handle, *Removed.Driver))) InstallOnNewHandle(*Removed.Driver);
}

EFI_STATUS StartDriver(ByteSpan Code) {
  EFI_HANDLE Driver = nullptr;
  const EFI_STATUS Status = gBS->LoadImage(false, gImageHandle, nullptr, Code.data(), Code.size(), &Driver);
  if (Status == EFI_SECURITY_VIOLATION && Driver) gBS->UnloadImage(Driver);
  return EFI_ERROR(Status) ? Status : gBS->StartImage(Driver, nullptr, nullptr);
}

}  // namespace

EFI_STATUS LoadCapsuleFlashDriver(ByteSpan Image) {
  if (Image.empty()) return EFI_NOT_FOUND;
  if (!gBoardFlashDriver) gBoardFlashDriver = LocateProtocol<FLASH_UPDATE_PROTOCOL>();
  if (!Accepts(gBoardFlashDriver, Image)) return EFI_ACCESS_DENIED;

  VolumeWalker Walker;
  const auto Code = Walker.FindFfsSection(Image, FLASH_DRIVER_FILE_GUID, EFI_SECTION_PE32);
  if (!Code) return EFI_NOT_FOUND;

  const auto Removed = UninstallFlashDrivers();
  const EFI_STATUS Status = StartDriver(*Code);
  Trace("update: starting the capsule's flash driver: %r", Status);
  // Whether it failed or merely offers nothing, the machine must not be left without a flash driver.
  const bool Offered = IsProtocolInstalled(FLASH_UPDATE_PROTOCOL::Guid);
  if (!Offered) {
    for (const Installation& Each : Removed) Reinstall(Each);
  }
  if (EFI_ERROR(Status)) return EFI_LOAD_ERROR;
  return Offered ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

std::optional<FirmwareIdentity> VerifyCapsuleImage(ByteSpan Image) {
  auto* Driver = LocateProtocol<FLASH_UPDATE_PROTOCOL>();
  if (!Accepts(Driver, Image)) return std::nullopt;
  const FLASH_UPDATE_INFO& Info = *Driver->Info;
  return FirmwareIdentity{TextOf(Info.Model), TextOf(Info.MajorVersion), TextOf(Info.MinorVersion), TextOf(Info.Date)};
}

EFI_STATUS WriteCapsuleImage(ByteSpan Image, FlashProgress OnProgress, std::u16string& Error) {
  constexpr uint64_t SettleMicroseconds = 500'000;
  auto* Driver = LocateProtocol<FLASH_UPDATE_PROTOCOL>();
  if (!Driver) return EFI_NOT_FOUND;
  LockConsoleInput(false);

  const FLASH_UPDATE_INFO& Info = *Driver->Info;
  gFlashProgressCounter = Info.Remaining;
  gFlashProgressStart = *Info.Remaining;
  gFlashProgressShown = OnProgress;
  *Info.Options = FLASH_UPDATE_PROTOCOL::UpdateOptions;
  if (Driver->Flash(Image.data(), OnFlashProgress, FLASH_UPDATE_PROTOCOL::UpdateMode) != 0) {
    Error = Widen(TextOf(Info.ErrorText));
    return EFI_UNSUPPORTED;
  }
  Hardware::Stall(SettleMicroseconds);
  return EFI_SUCCESS;
}

void LockConsoleInput(bool ResetThoroughly) {
  if (auto* Control = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>())
    Control->LockStdIn(Control, Settings::InputLockPassword);
  if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, ResetThoroughly);
}
