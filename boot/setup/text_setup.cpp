#include "boot/setup/text_setup.h"

#include "boot/menus/boot_menu.h"
#include "boot/post/post_state.h"
#include "engine/forms/form_sets.h"
#include "engine/hooks.h"
#include "engine/questions/callbacks.h"
#include "engine/startup/entry.h"
#include "engine/state.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "platform/uefi/trace.h"
#include "tui/screen/text_screen.h"
#include "tui/setup/application.h"
#include "tui/setup/layout.h"

namespace {

EFI_STATUS LoadTextSetup() {
  if (const EFI_STATUS Status = BuildSetupTables(); EFI_ERROR(Status)) return Status;
  if (const EFI_STATUS Status = LoadDefaultsCaches(); EFI_ERROR(Status)) return Status;
  CallAllQuestionCallbacks(EFI_BROWSER_ACTION_FORM_OPEN);
  CallHook(HOOK_PREPARE_SETUP_PAGES);
  // This asks for the setup password and loads the variable cache.
  if (const EFI_STATUS Status = BuildBbsMenuItems(); EFI_ERROR(Status)) return Status;
  CallAllQuestionCallbacks(EFI_BROWSER_ACTION_RETRIEVE);
  CallHook(HOOK_SETUP_STARTED);
  return EFI_SUCCESS;
}

// The boot menu asked for at POST: booting the choice, or the boot order, ends the setup run. It comes back here only
// when the user chose to enter setup, or when nothing booted.
void RunBootMenu() {
  gEnterSetupRequest = false;
  CallHook(HOOK_SHOW_BOOT_MENU);
  BootFromBbsMenu();
  gEnterSetupRequest = true;
}

}  // namespace

EFI_STATUS RunTextSetup() {
  Trace("setup: there is no display; setup runs on the text console");
  const EFI_STATUS Status = LoadTextSetup();
  if (EFI_ERROR(Status)) {
    Trace("setup: the forms could not be loaded: %r", Status);
    CleanupSetupEngine(Status);
    return Status;
  }
  if (gPostStatus == PostStatus::BootMenu && gSystemAccessLevel == AccessLevel::Administrator) RunBootMenu();
  gPostStatus = PostStatus::Setup;

  ClearTextScreen();
  SetTextModeAndLayout();
  TuiApplication{}.Run();
  ClearTextScreen();
  CleanupSetupEngine(EFI_SUCCESS);
  return EFI_SUCCESS;
}
