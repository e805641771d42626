#include "board/pointer/pointer.h"

#include <optional>

#include "board/pointer/pointer_tracker.h"
#include "board/pointer/usb_pointer.h"
#include "platform/uefi/event.h"
#include "platform/uefi/protocol.h"

namespace Board {
namespace {

// Hosts of an on-screen keyboard call us through a copy of the protocol, so the state cannot hang on This.
GUI_POINTER_PROTOCOL gProtocol;
std::optional<PointerTracker> gTracker;

// Reports arrive in USB notifications.
constexpr EFI_TPL TrackerTpl = TPL_NOTIFY;

EFI_STATUS SetActive(bool Active) {
  const RaisedTpl Lock{TrackerTpl};
  if (!Active) gTracker->Discard();
  gProtocol.Active = Active;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Poll(GUI_POINTER_PROTOCOL*, void*, void*, void*) {
  const RaisedTpl Lock{TrackerTpl};
  gTracker->Advance();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetRange(GUI_POINTER_PROTOCOL*, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  if (Left >= Right || Top >= Bottom) return EFI_INVALID_PARAMETER;
  const RaisedTpl Lock{TrackerTpl};
  gTracker->SetRange({Left, Right}, {Top, Bottom});
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Resume(GUI_POINTER_PROTOCOL*) { return SetActive(true); }

EFI_STATUS EFIAPI Suspend(GUI_POINTER_PROTOCOL*) { return SetActive(false); }

EFI_STATUS EFIAPI SetMode(GUI_POINTER_PROTOCOL*, PointerMode Mode) {
  return Mode == PointerMode::Graphics ? SetActive(true) : EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI GetPosition(GUI_POINTER_PROTOCOL*, int32_t* X, int32_t* Y, int32_t* Z) {
  if (!X || !Y) return EFI_INVALID_PARAMETER;
  *X = gTracker->Current().X;
  *Y = gTracker->Current().Y;
  if (Z) *Z = 0;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetButton(GUI_POINTER_PROTOCOL*, PointerButton* Button) {
  if (!Button) return EFI_INVALID_PARAMETER;
  *Button = gTracker->Current().Button;
  return EFI_SUCCESS;
}

bool EFIAPI IsBusy(GUI_POINTER_PROTOCOL*) {
  const RaisedTpl Lock{TrackerTpl};
  return gTracker->IsBusy();
}

// This board draws no cursor of its own, so there is none to show or refresh.
EFI_STATUS EFIAPI SetCursor(GUI_POINTER_PROTOCOL*, PointerCursor) { return EFI_SUCCESS; }

EFI_STATUS EFIAPI Refresh(GUI_POINTER_PROTOCOL*) { return EFI_SUCCESS; }

EFI_STATUS EFIAPI Unused(GUI_POINTER_PROTOCOL*) { return EFI_UNSUPPORTED; }

}  // namespace

void SubmitPointerInput(const PointerInput& Input) {
  const RaisedTpl Lock{TrackerTpl};
  gTracker->Submit(Input);
  if (!gProtocol.Active) gTracker->Discard();
}

EFI_STATUS PointerEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE*) {
  gTracker.emplace();
  gProtocol = {.Active = false,
               .Poll = Poll,
               .SetRange = SetRange,
               .Resume = Resume,
               .Suspend = Suspend,
               .Unused6 = Unused,
               .GetPosition = GetPosition,
               .Unused8 = Unused,
               .SetMode = SetMode,
               .GetButton = GetButton,
               .Unused11To12 = {Unused, Unused},
               .Stop = Suspend,
               .Unused14To16 = {Unused, Unused, Unused},
               .SetCursor = SetCursor,
               .Unused18To19 = {Unused, Unused},
               .IsBusy = IsBusy,
               .Refresh = Refresh};
  if (const EFI_STATUS Status = InstallProtocol(Image, gProtocol); EFI_ERROR(Status)) return Status;
  const EFI_STATUS Status = InstallUsbPointerDriver(Image);
  if (EFI_ERROR(Status)) UninstallProtocol(Image, gProtocol);
  return Status;
}

}  // namespace Board
