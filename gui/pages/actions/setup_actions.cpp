#include "gui/pages/actions/setup_actions.h"

#include "boot/setup/value_actions.h"
#include "engine/hooks.h"
#include "engine/state.h"
#include "engine/strings/languages.h"
#include "engine/variables/commit.h"
#include "engine/variables/defaults.h"
#include "gui/pages/actions/save_popup.h"
#include "gui/pages/dialogs/confirm_box.h"
#include "gui/pages/fans/fan_page.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/questions/question_edit.h"
#include "gui/pages/screens/easy_page.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/mode_switch.h"
#include "gui/pages/screens/page_tabs.h"
#include "gui/pages/start/front_page.h"
#include "gui/pages/tools/tree_map.h"
#include "gui/pages/upper_layers.h"
#include "gui/toolkit/loop/application.h"
#include "platform/protocols/setup_forms.h"
#include "resources/string_ids.h"

namespace {

std::string gSetupEntryLanguage;

// The pages that show the settings. The start screen's pages show none, so loaded defaults leave them as they are.
void RefreshSetupPageTrees() {
  for (PAGE_NODE* Tree : {gMainFrameTree.Get(), gEasyPageTree.Get(), gFanPageTree.Get(), gTreeMapTree.Get()}) {
    RefreshPageNodes(Tree);
  }
}

void ShowNewValues() {
  RefreshFixedTrees();
  ShowEnginePage();
}

void ShowLoadedValues() {
  RefreshSetupPageTrees();
  ShowEnginePage();
}

void SaveAndExit() {
  if (CommitFromSetup()) ExitSetup();
}

void SaveAndReset() {
  if (!CommitFromSetup()) return;
  gResetRequired = true;
  ExitSetup();
}

void SaveAndStay() {
  if (!CommitFromSetup()) return;
  KeepSetupEntryLanguage();
  gChangesSaved = true;
  ShowCurrentPage();
}

// What was saved earlier in this run still needs its reset; the engine sees to that.
void DiscardChanges() {
  LoadPreviousValues(false);
  gPlatformLangCache = ReadPlatformLanguage();
  ReloadEasyPage();
}

void DiscardAndExit() {
  DiscardChanges();
  gChangesSaved = false;
  ExitSetup();
}

void DiscardAndStay() {
  DiscardChanges();
  ShowNewValues();
}

// The front page, which comes next, puts a hosted input panel away as it is shown.
void PrepareLeaveWithoutSaving() { gPlatformLangCache = gSetupEntryLanguage; }

void DiscardAndShowFrontPage() {
  DiscardChanges();
  PrepareLeaveWithoutSaving();
  gChangesSaved = false;
  RefreshFixedTrees();
  ShowFrontPage();
}

void ResetWithoutSaving() {
  gResetRequired = true;
  gChangesSaved = false;
  ExitSetup();
}

void LoadOptimizedDefaults() {
  CallHookWithArgs(HOOK_LOAD_DEFAULTS, gStdDefaultsCache, nullptr, ApplyDefaultValues);
  ReloadEasyPage();
  ShowLoadedValues();
}

void StoreUserDefaults() {
  SaveUserDefaults();
  KeepSetupEntryLanguage();
  ShowCurrentPage();
}

void LoadUserDefaults() {
  RestoreUserDefaults();
  ReloadEasyPage();
  ShowLoadedValues();
}

struct ExitAction {
  uint16_t Code;
  void (*Handler)();
};

constexpr ExitAction gExitActionTable[] = {
    {SetupCommand::UpdateFirmware, OpenFlashUpdatePageAction},
    {SetupCommand::SaveAndExit, ConfirmSaveAndExit},
    {SetupCommand::ExitWithoutSaving, ConfirmExitWithoutSaving},
    {SetupCommand::SaveAndReset, OpenSavePopup},
    {SetupCommand::ResetWithoutSaving, ConfirmResetWithoutSaving},
    {SetupCommand::Save, ConfirmSaveSetupValues},
    {SetupCommand::LoadPreviousValues, ConfirmLoadPreviousValues},
    {SetupCommand::LoadOptimizedDefaults, ConfirmLoadOptimizedDefaults},
    {SetupCommand::SaveUserDefaults, ConfirmSaveUserDefaults},
    {SetupCommand::RestoreUserDefaults, ConfirmRestoreUserDefaults},
};

}  // namespace

void ConfirmSaveAndExit() { ShowConfirmBox(Str::SaveAndExit, Str::SaveAndExitQuestion, {SaveAndExit}); }

void ConfirmSaveAndReset() { ShowConfirmBox(Str::SaveAndReset, Str::SaveAndResetQuestion, {SaveAndReset}); }

void ConfirmExitWithoutSaving() {
  ShowConfirmBox(Str::ExitWithoutSaving, Str::ExitWithoutSavingQuestion, {DiscardAndExit});
}

void ConfirmResetWithoutSaving() {
  ShowConfirmBox(Str::ResetWithoutSaving, Str::ResetWithoutSavingQuestion, {ResetWithoutSaving});
}

void ConfirmSaveSetupValues() { ShowConfirmBox(Str::SaveSetupValues, Str::SaveQuestion, {SaveAndStay}); }

void ConfirmLoadPreviousValues() {
  ShowConfirmBox(Str::LoadPreviousValues, Str::LoadPreviousValuesQuestion, {DiscardAndStay});
}

void ConfirmLoadOptimizedDefaults() {
  ShowConfirmBox(Str::LoadOptimizedDefaults, Str::LoadOptimizedDefaultsQuestion, {LoadOptimizedDefaults});
}

void ConfirmSaveUserDefaults() { ShowConfirmBox(Str::SaveUserDefaults, Str::SaveQuestion, {StoreUserDefaults}); }

void ConfirmRestoreUserDefaults() {
  ShowConfirmBox(Str::RestoreUserDefaults, Str::RestoreUserDefaultsQuestion, {LoadUserDefaults});
}

void RunExitAction(uint16_t Code) {
  if (!gCurrentPageTree) return;
  for (const ExitAction& Action : gExitActionTable) {
    if (Action.Code == Code) return Action.Handler();
  }
}

void ShowGeneralHelp() {
  if (IsMainFrameShown()) ShowNotice(Str::GeneralHelpTitle, Str::HotKeyHelp);
}

void HotKeyF2() {
  if (IsMainFrameShown()) ConfirmLoadPreviousValues();
}

void HotKeyF5() {
  if (IsMainFrameShown() || IsEasyPageShown()) ConfirmLoadOptimizedDefaults();
}

void HotKeyF10() {
  WriteBackBootOrder();
  if (IsMainFrameShown() || IsEasyPageShown()) OpenSavePopup();
}

void ConfirmLeaveMainFrame() {
  ShowConfirmBox(Str::ExitWithoutSaving, Str::ExitWithoutSavingQuestion, {DiscardAndShowFrontPage});
}

void HotKeyEsc() {
  if (!IsMainFrameShown()) return ShowCurrentPage();
  ConfirmLeaveMainFrame();
}

bool CommitFromSetup() {
  if (IsEasyModeCurrent()) {
    WriteBackTuningMode();
    WriteBackBootOrder();
  }
  if (EFI_ERROR(CommitSetupChanges())) {
    ShowCurrentPage();
    return false;
  }
  SaveFrontPageOrder();
  return true;
}

void ExitSetup() { CApplication::GetInstance().RequestExit(); }

void KeepSetupEntryLanguage() { gSetupEntryLanguage = GetSetupLanguage(); }
