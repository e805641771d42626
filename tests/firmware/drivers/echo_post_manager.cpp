// Stands in for the setup driver, so that the board can be tested alone: it greets on the screen and traces each key.
#include "platform/protocols/console_control.h"
#include "platform/protocols/key_code.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"

namespace {

constexpr EFI_GUID Ip4ServiceBinding = "C51711E7-B4BF-404A-BFB8-0A048EF1FFE4"_guid;

EFI_STATUS EFIAPI EchoKeys() {
  gST->ConOut->SetAttribute(gST->ConOut, EFI_TEXT_ATTR(EFI_YELLOW, EFI_BLUE));
  gST->ConOut->OutputString(gST->ConOut, u"┌─ Hello, board! ─┐");
  Trace("echo: console control %d, network %d", IsProtocolInstalled(EFI_CONSOLE_CONTROL_PROTOCOL::Guid),
        IsProtocolInstalled(Ip4ServiceBinding));
  auto* Keys = HandleProtocol<KEY_CODE_PROTOCOL>(gST->ConsoleInHandle);
  for (;;) {
    size_t Index = 0;
    gBS->WaitForEvent(1, &Keys->WaitForKey, &Index);
    KEY_RECORD Key{};
    if (EFI_ERROR(Keys->ReadKey(Keys, &Key))) continue;
    Trace("echo: scan %x char %x shift %x", Key.ScanCode, Key.UnicodeChar, Key.KeyShiftState);
    gBS->Stall(300'000);  // A slow reader that discards what is queued, as the setup driver does.
    while (!EFI_ERROR(Keys->ReadKey(Keys, &Key))) continue;
  }
}

EFI_STATUS EFIAPI EchoMessage(const char16_t* Text) {
  Trace("echo: message %s", Text);
  return EFI_SUCCESS;
}

POST_MANAGER_PROTOCOL gPostManager{.RunPostBootFlow = EchoKeys, .DisplayPostMessage = EchoMessage};

}  // namespace

EFI_STATUS TestMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) { return InstallOnNewHandle(gPostManager); }
