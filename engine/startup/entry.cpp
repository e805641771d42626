#include "engine/startup/entry.h"

#include <utility>

#include "engine/boot_manager.h"
#include "engine/forms/form_sets.h"
#include "engine/front_end.h"
#include "engine/hooks.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/refresh_events.h"
#include "engine/services/form_browser.h"
#include "engine/startup/console_watch.h"
#include "engine/startup/setup_data.h"
#include "engine/state.h"
#include "engine/strings/glyphs.h"
#include "engine/strings/hii_protocols.h"
#include "engine/variables/cache.h"
#include "platform/protocols/logo_table.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "resources/string_ids.h"

namespace {

// Without its strings the program still boots the machine, so a failure is not fatal.
void RegisterOwnStrings() {
  void* PackageList = nullptr;
  if (EFI_ERROR(gBS->OpenProtocol(gImageHandle, &EFI_HII_PACKAGE_LIST_PROTOCOL_GUID, &PackageList, gImageHandle,
                                  nullptr, EFI_OPEN_PROTOCOL_GET_PROTOCOL)) ||
      EFI_ERROR(gHiiDatabase->NewPackageList(gHiiDatabase, PackageList, nullptr, &gEngineHiiHandle))) {
    Trace("engine: the strings could not be registered");
  }
}

void UnregisterOwnStrings() {
  if (gEngineHiiHandle) gHiiDatabase->RemovePackageList(gHiiDatabase, std::exchange(gEngineHiiHandle, nullptr));
}

// Every step that can fail. They all come before the first protocol is installed, here or by a hook.
EFI_STATUS PrepareEngine() {
  if (const EFI_STATUS Status = LocateHiiProtocols(); EFI_ERROR(Status)) return Status;
  RegisterOwnStrings();
  AllocateTextScreenBuffers();
  if (const EFI_STATUS Status = LoadSetupData(gImageHandle); EFI_ERROR(Status)) return CleanupSetupEngine(Status);
  gScreenTexts = {.Title = Str::TitleLine, .Version = Str::VersionLine};
  if (const EFI_STATUS Status = LoadVariableCache(); EFI_ERROR(Status)) return Status;
  return RegisterConsoleNotifications();
}

void InstallEngineProtocols() {
  if (EFI_ERROR(InstallProtocol(gPostManagerHandle, gPostManager))) return;
  ReplaceFormBrowser();
  InstallProtocol(gPostManagerHandle, gFormBrowser);
  InstallProtocol(gPostManagerHandle, gLogoTable);
}

void ResetConsole() {
  auto* Console = gST->ConOut;
  if (!Console) return;
  Console->Reset(Console, false);
  Console->ClearScreen(Console);
  Console->EnableCursor(Console, false);
}

}  // namespace

EFI_STATUS SetupEngineEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  RememberSystemTable(ImageHandle, gST ? gST : SystemTable);
  if (const EFI_STATUS Status = PrepareEngine(); EFI_ERROR(Status)) {
    UnregisterOwnStrings();
    Trace("engine: start-up failed: %r", Status);
    return Status;
  }
  CallHook(HOOK_DRIVER_ENTRY);
  gPostStatus = PostStatus::NotStarted;
  InstallEngineProtocols();
  Trace("engine: started with %d variables", gVariableList.size());
  HandlePresentConsoles();
  return EFI_SUCCESS;
}

EFI_STATUS CleanupSetupEngine(EFI_STATUS Status) {
  CloseTextSetup();
  CloseAllRefreshEvents();
  CallAllQuestionCallbacks(EFI_BROWSER_ACTION_FORM_CLOSE);
  gVariableCache.clear();
  ResetSetupTables();
  FreeGlyphWidthCache();
  ResetConsole();
  return Status;
}
