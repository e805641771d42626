// A build of the setup driver that runs the text-mode setup in place of POST.
#include "boot/post/hot_keys.h"
#include "engine/boot_manager.h"
#include "engine/startup/entry.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/trace.h"
#include "tests/support/loaded_setup.h"
#include "tui/setup/application.h"
#include "tui/setup/layout.h"

namespace {

EFI_STATUS EFIAPI RunTextSetup() {
  StopPostHotKeyTimer();
  if (LoadSetupForTextMode()) {
    SetTextModeAndLayout();
    TuiApplication{}.Run();
  }
  Trace("text setup: left");
  for (;;) Hardware::Pause();
}

}  // namespace

EFI_STATUS TestMain(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable) {
  gPostManager.RunPostBootFlow = RunTextSetup;
  return SetupEngineEntry(Image, SystemTable);
}
