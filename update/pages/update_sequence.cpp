#include "update/pages/update_sequence.h"

#include "engine/strings/strings.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/toolkit/loop/application.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/event.h"
#include "platform/uefi/system/hob.h"
#include "platform/uefi/trace.h"
#include "resources/string_ids.h"
#include "update/capsule/capsule.h"
#include "update/capsule/flash_driver.h"
#include "update/pages/flash_page.h"

namespace {

constexpr uint64_t ResetDelay = TimerSeconds(5);

void EFIAPI OnUpdateResetTimer(EFI_EVENT, void*) { ResetCold(); }

[[noreturn]] void ResetIntoNewFirmware() {
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the timer resets the machine if nobody answers the box.
  const Event Timer = Event::CreateTimerEvent(TimerRelative, ResetDelay, OnUpdateResetTimer);
  LockConsoleInput(true);
  GuiMessageBoxIds(Str::UpdateResultTitle, Str::UpdateSucceeded);
  ResetCold();
}

// Returns the reason when the write fails.
std::u16string WriteAndReset(ByteSpan Image) {
  std::u16string Error = GetHiiString(Str::UpdatingFailed);
  ShowFlashProcessing();
  if (!EFI_ERROR(WriteCapsuleImage(Image, ShowFlashProgress, Error))) ResetIntoNewFirmware();
  HideFlashProgress();
  return Error;
}

bool ConfirmUpdate(const FirmwareIdentity& Capsule, CapsuleSource Source) {
  std::u16string Text = Format(GetHiiString(Str::CapsuleInformation), Capsule.Model, Capsule.Version(), Capsule.Date);
  if (Source == CapsuleSource::Internet) Text = GetHiiString(Str::DownloadSucceeded) + u'\n' + Text;
  return GuiMessageBoxIdText(Str::ConfirmUpdateTitle, Text, MessageBoxType::YesNo);
}

// Of the two messages for a capsule that is refused, the one for the step that refused it.
EFI_STRING_ID RefusalOf(EFI_STATUS Loaded) {
  switch (Loaded) {
    case EFI_ACCESS_DENIED:  // The board's driver, which judges first, refused the image, or there is none to ask.
    case EFI_UNSUPPORTED:    // The capsule's driver offers no flash protocol.
    case EFI_SUCCESS:        // The capsule's driver refused the image.
      return Str::NotAProperImage;
    default:  // No firmware image, no flash driver in it, or one that would not start.
      return Str::NotAFirmwareImage;
  }
}

}  // namespace

void OfferCapsule(ByteSpan Capsule, CapsuleSource Source, const std::function<void()>& OnVerified) {
  const ByteSpan Image = FirmwareImageOf(Capsule);
  std::optional<FirmwareIdentity> Identity;
  EFI_STATUS Loaded = EFI_SUCCESS;
  {
    const ScopedBusy Checking;  // What is typed meanwhile must not answer the box that follows.
    Loaded = LoadCapsuleFlashDriver(Image);
    if (!EFI_ERROR(Loaded)) Identity = VerifyCapsuleImage(Image);
  }
  if (!Identity) {
    GuiMessageBoxIds(Str::UpdateTitle, RefusalOf(Loaded));
    return;
  }
  if (OnVerified) OnVerified();
  ShowCapsuleFileInfo(*Identity);
  // The file panel shows the capsule on offer, and none once the offer is over.
  if (ConfirmUpdate(*Identity, Source)) {
    if (Source == CapsuleSource::Storage) ShowCapsuleName(*Identity);
    GuiMessageBoxIdText(Str::WriteFailedTitle, WriteAndReset(Image));
  }
  ClearCapsuleFileInfo();
}

void RunBootModeCapsuleUpdate() {
  if (GetBootMode() != BOOT_ON_FLASH_UPDATE) return;
  const ByteSpan Image = FirmwareImageOf(FindUpdateCapsuleInHobs());
  if (const auto Identity = EFI_ERROR(LoadCapsuleFlashDriver(Image)) ? std::nullopt : VerifyCapsuleImage(Image)) {
    ShowCapsuleFileInfo(*Identity);
    Trace("update: %s", WriteAndReset(Image));
  }
  GuiMessageBoxIds(Str::UpdateResultTitle, Str::UpdateFailed);
}

void ResetCold() {
  constexpr uint16_t PostCodePort = 0x80;
  constexpr uint8_t ResetFailedCode = 0x55;
  gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  for (;; Hardware::Pause()) Hardware::WritePort8(PostCodePort, ResetFailedCode);
}
