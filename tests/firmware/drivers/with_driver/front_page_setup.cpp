// A build of the setup driver that shows the start screen whenever setup has started, so that tests reach it and the
// two boot screens behind it.
#include "engine/startup/entry.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/start/front_page.h"
#include "platform/protocols/setup_services.h"
#include "platform/uefi/event.h"
#include "platform/uefi/trace.h"

namespace {

// Setup is still loading its pages at this point; the main loop shows the screen once it runs.
void EFIAPI ShowStartScreen(EFI_EVENT, void*) {
  RunInMainLoop([] {
    ShowFrontPage();
    Trace("front page: shown");
  });
}

}  // namespace

EFI_STATUS TestMain(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable) {
  const EFI_STATUS Status = SetupEngineEntry(Image, SystemTable);
  if (!EFI_ERROR(Status)) Event::OnProtocol(SetupEvent::ServicesReady, ShowStartScreen).Release();
  return Status;
}
