#include "gui/pages/graphical_setup.h"

#include "boot/front_end.h"
#include "boot/menus/boot_menu.h"
#include "boot/post/boot_flow.h"
#include "boot/variables.h"
#include "engine/forms/form_sets.h"
#include "engine/hooks.h"
#include "engine/messages.h"
#include "engine/questions/callbacks.h"
#include "engine/startup/entry.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "engine/variables/defaults.h"
#include "gui/pages/actions/setup_actions.h"
#include "gui/pages/board/board_info.h"
#include "gui/pages/dialogs/list_popup.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/dialogs/progress_box.h"
#include "gui/pages/model/cached_store.h"
#include "gui/pages/model/node_events.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/panels/hardware_monitor.h"
#include "gui/pages/screens/easy_page.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/mode_switch.h"
#include "gui/pages/screens/page_bodies.h"
#include "gui/pages/screens/page_tabs.h"
#include "gui/pages/start/boot_menus.h"
#include "gui/pages/start/boot_pages.h"
#include "gui/pages/start/front_page.h"
#include "gui/pages/tools/favourites.h"
#include "gui/pages/upper_layers.h"
#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/toolkit.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/system/hob.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/trace.h"
#include "resources/string_ids.h"

namespace {

bool gEngineTablesBuilt = false;

// Setup without its forms would look empty, as if the board had no settings; the user is told instead, and the boot
// goes on.
void ReportSetupNotOpened(EFI_STATUS Status) {
  Trace("setup: the forms could not be loaded: %r", Status);
  ShowEngineMessage(Str::SetupNotOpened, Format(GetHiiString(Str::SetupFormsNotLoaded), Status));
}

// Someone who pressed the setup key on a serial terminal learns why the machine boots instead.
void ReportNoDisplay() {
  Trace("setup: there is no display");
  if (gST->ConOut)
    gST->ConOut->OutputString(gST->ConOut, (u"\r\n" + GetHiiString(Str::SetupNeedsDisplay) + u"\r\n").c_str());
}

// The design screen, 1024 x 768, when the display offers it; else the first mode that is 1024 wide, whatever its
// height. A mode that cannot be queried ends the search, and the current mode then stays unless one was found.
void SelectGraphicsMode1024(EFI_GRAPHICS_OUTPUT_PROTOCOL& Output) {
  std::optional<uint32_t> Chosen;
  for (uint32_t Mode = 0; Mode < Output.Mode->MaxMode; ++Mode) {
    size_t Size = 0;
    EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* Information = nullptr;
    if (EFI_ERROR(Output.QueryMode(&Output, Mode, &Size, &Information))) break;
    const PoolPtr<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> Owned(Information);
    if (Information->HorizontalResolution != Theme::DesignWidth) continue;
    if (!Chosen) Chosen = Mode;
    if (Information->VerticalResolution == Theme::DesignHeight) {
      Chosen = Mode;
      break;
    }
  }
  if (Chosen && *Chosen != Output.Mode->Mode) Output.SetMode(&Output, *Chosen);
}

// While one of these lives, other drivers get the graphical dialogs. Only the five operations that it takes over go
// back: whatever else another driver changes in the protocol meanwhile stays.
class PostDialogRedirection {
 public:
  PostDialogRedirection() {
    if (!mManager) return;
    mTextMode = {mManager->ShowPostMessageBox, mManager->StartPostProgressBar, mManager->StepPostProgressBar,
                 mManager->ShowPostPopupMenu, mManager->ShowPostProgressBox};
    mManager->ShowPostMessageBox = GuiMessageBox;
    mManager->StartPostProgressBar = IgnoreBarStart;
    mManager->StepPostProgressBar = IgnoreBarStep;
    mManager->ShowPostPopupMenu = GuiPopupList;
    mManager->ShowPostProgressBox = GuiProgressBox;
  }
  ~PostDialogRedirection() {
    if (!mManager) return;
    mManager->ShowPostMessageBox = mTextMode.MessageBox;
    mManager->StartPostProgressBar = mTextMode.StartBar;
    mManager->StepPostProgressBar = mTextMode.StepBar;
    mManager->ShowPostPopupMenu = mTextMode.PopupMenu;
    mManager->ShowPostProgressBox = mTextMode.ProgressBox;
  }

 private:
  static EFI_STATUS EFIAPI IgnoreBarStart(size_t, size_t, size_t, size_t, size_t) { return EFI_SUCCESS; }
  static EFI_STATUS EFIAPI IgnoreBarStep() { return EFI_SUCCESS; }

  struct TextModeOperations {
    decltype(POST_MANAGER_PROTOCOL::ShowPostMessageBox) MessageBox;
    decltype(POST_MANAGER_PROTOCOL::StartPostProgressBar) StartBar;
    decltype(POST_MANAGER_PROTOCOL::StepPostProgressBar) StepBar;
    decltype(POST_MANAGER_PROTOCOL::ShowPostPopupMenu) PopupMenu;
    decltype(POST_MANAGER_PROTOCOL::ShowPostProgressBox) ProgressBox;
  };

  POST_MANAGER_PROTOCOL* const mManager = LocateProtocol<POST_MANAGER_PROTOCOL>();
  TextModeOperations mTextMode{};
};

void ReadBoardSwitches() {
  if (const auto Store = ReadStore<BoardFeatureStore>()) gBoardSwitch9 = Store->HideBrandImages;
}

EFI_STATUS LoadValues() {
  EFI_STATUS Status = LoadDefaultsCaches();
  if (!EFI_ERROR(Status)) Status = LoadVariableCache();
  if (!EFI_ERROR(Status)) CallAllQuestionCallbacks(EFI_BROWSER_ACTION_RETRIEVE);
  FreeStoreSnapshot();
  return Status;
}

EFI_STATUS LoadEngine() {
  gEnterSetupRequest = false;
  if (const EFI_STATUS Status = BuildSetupTables(); EFI_ERROR(Status)) return Status;
  gEngineTablesBuilt = true;
  CallAllQuestionCallbacks(EFI_BROWSER_ACTION_FORM_OPEN);
  if (const EFI_STATUS Status = LoadValues(); EFI_ERROR(Status)) return Status;

  KeepSetupEntryLanguage();
  CallHook(HOOK_PREPARE_SETUP_PAGES);
  CallHook(HOOK_SETUP_STARTED);
  if (const auto ResetFlag = FindResetFlagVariable()) SetCachedValue<uint16_t>(*ResetFlag, 0, 0);
  gSetupEntryCache = gVariableCache;
  return EFI_SUCCESS;
}

void BuildPermanentPages() {
  BuildSetupPageTrees();
  BuildFrontPage();
  BuildBootPage();
  BuildBbsMenuPage();
  PrepareFavourites();
  BuildEasyPage();
}

// What the boot flow asked for comes before the main tab, and before easy mode too. False when it asked for nothing
// else.
bool OpenRequestedStartPage() {
  const auto Index = FindRequestedStartPage();
  if (!Index || IsMainForm(gPageTable[*Index], SetupForm::Main) || !CanShowPage(gPageTable[*Index])) return false;
  const PAGE_RECORD* Tab = ListPageAncestry(gPageTable[*Index]).back();
  SelectTab(Tab->FormId);
  if (Tab->PageIndex != *Index) OpenPageByIndex(*Index);
  return true;
}

// A driver that sends its own forms wants those on the screen.
bool StartsInEasyMode() {
  const SetupStore* Setup = FindCachedStore<SetupStore>();
  return Setup && Setup->StartInEasyMode && !gSendFormRequest;
}

EFI_STATUS RunGraphicalMainLoop() {
  const PostDialogRedirection Redirection;
  ShowBlankPage();
  // On a board that skips the boot password, the prompt at setup's entry may have let a user in.
  const bool IsAdministrator = gSystemAccessLevel == AccessLevel::Administrator;
  if (IsAdministrator && gPostStatus == PostStatus::BootMenu) {
    gEnterSetupRequest = false;
    ShowGraphicalBootMenu();
    gEnterSetupRequest = true;
  }
  gPostStatus = PostStatus::GraphicalSetup;

  if (IsAdministrator && IsFlashBootMode()) {
    OpenFlashUpdatePage();
  } else if (const EFI_STATUS Status = EnterAdvancedSetup(); EFI_ERROR(Status)) {
    ReportSetupNotOpened(Status);
    return Status;
  }
  if (IsAdministrator && IsFlashUpdatePageRequested()) OpenFlashUpdatePage();
  CApplication::GetInstance().Run();
  return EFI_SUCCESS;
}

void TeardownGraphicalSetup() {
  ReleasePages();
  StopToolkit();
  gSetupEntryCache = {};
  gRefreshEnabled = true;
  if (std::exchange(gEngineTablesBuilt, false)) CleanupSetupEngine(EFI_SUCCESS);
}

void ResetAfterSetup() {
  constexpr uint16_t ResetControlPort = 0xCF9;
  constexpr uint8_t FullResetSelected = 0x08;
  constexpr uint8_t FullReset = 0x0E;
  CallHook(HOOK_BEFORE_SETUP_RESET);
  if (Hardware::ReadPort8(ResetControlPort) & FullResetSelected) Hardware::WritePort8(ResetControlPort, FullReset);
  gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
}

}  // namespace

void SelectSetupGraphicsMode() {
  if (auto* Output = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>()) SelectGraphicsMode1024(*Output);
}

EFI_STATUS EnterAdvancedSetup() {
  ReadBoardSwitches();
  if (!gMainFrameTree) {
    ShowBlankPage();
    if (const EFI_STATUS Status = LoadEngine(); EFI_ERROR(Status)) return Status;
    InitBoardInfo();
    BuildPermanentPages();
  }
  ShowFirstReadings();
  SwitchToPage(gMainFrameTree);
  SelectTab(SetupForm::Main);
  if (!OpenRequestedStartPage() && StartsInEasyMode()) SwitchToEasyMode();
  return EFI_SUCCESS;
}

EFI_STATUS RunGraphicalSetup() {
  auto* Output = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  auto* Pointer = LocateProtocol<GUI_POINTER_PROTOCOL>();
  if (!Output) ReportNoDisplay();
  if (!Output || !Pointer) return EFI_NOT_FOUND;

  // This asks for the setup password, so it comes before anything that could show a page: the update page too.
  BuildBbsMenuItems();
  SelectGraphicsMode1024(*Output);
  EFI_STATUS Status = StartToolkit(*Output, *Pointer);
  if (EFI_ERROR(Status)) {
    ReportSetupNotOpened(Status);
    return Status;
  }
  Status = RunGraphicalMainLoop();
  TeardownGraphicalSetup();

  if (gResetRequired) ResetAfterSetup();
  return Status;
}
