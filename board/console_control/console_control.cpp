#include "board/console_control/console_control.h"

#include "board/common/events.h"
#include "platform/protocols/console_control.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/devices/graphics.h"
#include "platform/uefi/event.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"

namespace Board {
namespace {

EFI_CONSOLE_CONTROL_SCREEN_MODE gMode = EfiConsoleControlScreenText;
bool gInputLocked = false;

bool HasGraphics() { return IsProtocolInstalled(EFI_GRAPHICS_OUTPUT_PROTOCOL::Guid); }

EFI_STATUS EFIAPI GetMode(EFI_CONSOLE_CONTROL_PROTOCOL*, EFI_CONSOLE_CONTROL_SCREEN_MODE* Mode, BOOLEAN* Graphics,
                          BOOLEAN* InputLocked) {
  if (!Mode) return EFI_INVALID_PARAMETER;
  *Mode = gMode;
  if (Graphics) *Graphics = HasGraphics();
  if (InputLocked) *InputLocked = gInputLocked;
  return EFI_SUCCESS;
}

// Text and graphics share one frame buffer here, so all that a picture needs is that no cursor is drawn into it.
EFI_STATUS EFIAPI SetMode(EFI_CONSOLE_CONTROL_PROTOCOL*, EFI_CONSOLE_CONTROL_SCREEN_MODE Mode) {
  if (Mode > EfiConsoleControlScreenGraphics) return EFI_INVALID_PARAMETER;
  if (Mode == EfiConsoleControlScreenGraphics) {
    if (!HasGraphics()) return EFI_UNSUPPORTED;
    if (gST->ConOut) gST->ConOut->EnableCursor(gST->ConOut, false);
  }
  gMode = Mode;
  return EFI_SUCCESS;
}

// Only recorded: nothing unlocks the keyboard again, and a failed update must still be answerable.
EFI_STATUS EFIAPI LockStdIn(EFI_CONSOLE_CONTROL_PROTOCOL*, const char16_t* Password) {
  if (!Password) return EFI_INVALID_PARAMETER;
  gInputLocked = true;
  Trace("console: input lock requested");
  return EFI_SUCCESS;
}

EFI_CONSOLE_CONTROL_PROTOCOL gConsoleControl{GetMode, SetMode, LockStdIn};

void EFIAPI OnConsolesConnected(EFI_EVENT Signalled, void*) {
  gBS->CloseEvent(Signalled);
  InstallOnNewHandle(gConsoleControl);
}

}  // namespace

EFI_STATUS ConsoleControlEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  return Event::OnGroup(ConsolesConnectedGroup, OnConsolesConnected).Release() ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

}  // namespace Board
