#include "boot/launch/shell_watch.h"

#include "boot/post/post_screen.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/event.h"

namespace {

constexpr EFI_GUID OldShellProtocol = "47C7B223-C42A-11D2-8E57-00A0C969723B"_guid;
constexpr EFI_GUID ShellProtocol = "6302D008-7F9B-4F30-87AC-60C9FEF5DA4E"_guid;
constexpr size_t ShellTextMode = 3;

std::array<Event, 2> gShellStartEvents;

void EFIAPI OnShellStart(EFI_EVENT, void*) {
  CloseShellStartNotify();
  EraseLogo();
  SetConsoleMode(EfiConsoleControlScreenText);
  if (auto* Console = gST->ConOut) {
    Console->ClearScreen(Console);
    Console->EnableCursor(Console, true);
    Console->SetMode(Console, ShellTextMode);
  }
}

}  // namespace

void RegisterShellStartNotify() {
  gShellStartEvents = {Event::OnProtocol(OldShellProtocol, OnShellStart),
                       Event::OnProtocol(ShellProtocol, OnShellStart)};
}

void CloseShellStartNotify() { gShellStartEvents = {}; }
