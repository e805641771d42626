// A driver that shows a form set of its own accord during POST, as a storage adapter's option ROM does. Like some, it
// hands over every handle that has forms and names its form set among them: the guest driver's, which it stands for.
// With the variable "SenderNamesNone" it names none, and so asks for every form set, as a platform's own menu does.
#include "platform/protocols/boot/boot_events.h"
#include "platform/uefi/event.h"
#include "platform/uefi/hii/hii.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "platform/uefi/variable.h"
#include "tests/guest/stores.h"

namespace {

void EFIAPI SendOwnFormSet(EFI_EVENT Signalled, void*) {
  gBS->CloseEvent(Signalled);
  auto* Database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  auto* Browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
  std::array<EFI_HII_HANDLE, 64> Handles{};
  size_t Size = sizeof Handles;
  Database->ListPackageLists(Database, EFI_HII_PACKAGE_FORMS, nullptr, &Size, Handles.data());
  Trace("sender: sending");
  const size_t Count = Size / sizeof Handles[0];
  constexpr NvramVariable NamesNone{u"SenderNamesNone", "7E57B007-0000-4000-8000-000000000008"_guid};
  const EFI_GUID* FormSet = NamesNone.ReadValue<uint8_t>() ? nullptr : &Guest::FormSetGuid;
  Trace("sender: %r", Browser->SendForm(Browser, Handles.data(), Count, FormSet, 0, nullptr, nullptr));
}

}  // namespace

EFI_STATUS TestMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  Event::OnProtocol(BootEvent::BeforeHotKeyWait, SendOwnFormSet).Release();
  return EFI_SUCCESS;
}
