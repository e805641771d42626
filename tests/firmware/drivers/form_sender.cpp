// A driver that shows forms of its own accord during POST, as a storage adapter's option ROM does.
#include "platform/protocols/boot/boot_events.h"
#include "platform/uefi/event.h"
#include "platform/uefi/hii/hii.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"

namespace {

void EFIAPI SendAllForms(EFI_EVENT Signalled, void*) {
  gBS->CloseEvent(Signalled);
  auto* Database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  auto* Browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
  std::array<EFI_HII_HANDLE, 64> Handles{};
  size_t Size = sizeof Handles;
  Database->ListPackageLists(Database, EFI_HII_PACKAGE_FORMS, nullptr, &Size, Handles.data());
  Trace("sender: sending");
  Trace("sender: %r",
        Browser->SendForm(Browser, Handles.data(), Size / sizeof Handles[0], nullptr, 0, nullptr, nullptr));
}

}  // namespace

EFI_STATUS TestMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  Event::OnProtocol(BootEvent::BeforeHotKeyWait, SendAllForms).Release();
  return EFI_SUCCESS;
}
