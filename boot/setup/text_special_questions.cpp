// What an engine-handled row does when it is chosen in the text-mode setup.
#include <algorithm>

#include "boot/launch/launch.h"
#include "boot/post/post_state.h"
#include "boot/security/security.h"
#include "boot/setup/option_lists.h"
#include "boot/setup/value_actions.h"
#include "engine/hooks.h"
#include "engine/services/driver_health.h"
#include "engine/services/special_questions.h"
#include "engine/state.h"
#include "engine/strings/hii_protocols.h"
#include "engine/variables/defaults.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/services.h"
#include "resources/string_ids.h"
#include "tui/dialogs/message_box.h"
#include "tui/setup/application.h"
#include "tui/setup/layout.h"
#include "tui/setup/upper_layers.h"

namespace {

// Gives a started program a clean console, and sets up our text mode again when it returns.
class LentConsole {
 public:
  LentConsole() {
    auto* Console = gST->ConOut;
    if (!Console) return;
    Console->Reset(Console, false);
    Console->SetAttribute(Console, TextColor::Highlight);
    Console->ClearScreen(Console);
  }
  ~LentConsole() { SetTextModeAndLayout(); }
};

// Nothing is started on settings that are waiting for a reset; the user is offered that reset instead.
bool MayLaunch() {
  if (!gResetRequired) return !gPostFlags.StayInSetup;
  if (SaveChangesAndReset() && gTuiApplication) gTuiApplication->ExitRequested = true;
  return false;
}

bool StartProgram(const SPECIAL_VARIABLE& Descriptor) {
  const LentConsole Console;
  if (Descriptor.Flags & SPECIAL_FLAG_START_VOLUME_FILE && !EFI_ERROR(BootFirmwareVolumeFile(Descriptor.Guid))) {
    return true;
  }
  if (!(Descriptor.Flags & SPECIAL_FLAG_START_PATH)) return false;
  return std::ranges::any_of(GetSpecialFilePaths(Descriptor),
                             [](const auto& Path) { return !EFI_ERROR(BootFileFromFileSystems(Path)); });
}

void StartProgramOrWarn(const SPECIAL_VARIABLE& Descriptor) {
  auto Saved = SaveTextScreen();
  if (StartProgram(Descriptor)) return;
  RestoreTextScreen(std::move(Saved));
  ShowTextMessageBox(Str::WarningTitle, Str::LaunchFailedNotice, MessageBoxType::Ok);
}

bool IsConfirmed(EFI_STRING_ID Title, EFI_STRING_ID Question) {
  constexpr uint8_t Yes = 0;
  return ShowTextMessageBox(Title, Question, MessageBoxType::YesNo) == Yes;
}

void RequestExit(bool Requested) {
  if (Requested && gTuiApplication) gTuiApplication->ExitRequested = true;
}

// An exit-page row, as the text-mode setup carries it out: the graphical setup's commands with its questions, asked
// in text-mode boxes. The firmware update is a graphical page, which the text-mode setup does not have.
void RunExitCommand(uint16_t Key) {
  const auto Ask = [](EFI_STRING_ID Title, EFI_STRING_ID Question) {
    return MESSAGE_BOX_DATA{.TitleId = Title, .HiiHandle = OwnStringsHandle, .MessageId = Question};
  };
  switch (Key) {
    case SetupCommand::SaveAndExit: {
      const auto Question = Ask(Str::SaveAndExit, Str::SaveAndExitQuestion);
      const bool Saved = SaveSetupChanges(&Question);
      gChangesSaved |= Saved;
      return RequestExit(Saved);
    }
    case SetupCommand::ExitWithoutSaving: return RequestExit(ExitWithoutSaving());
    case SetupCommand::SaveAndReset: return RequestExit(SaveChangesAndReset());
    case SetupCommand::ResetWithoutSaving:
      if (!IsConfirmed(Str::ResetWithoutSaving, Str::ResetWithoutSavingQuestion)) return;
      gResetRequired = true;
      gChangesSaved = false;
      return RequestExit(true);
    case SetupCommand::Save: {
      const auto Question = Ask(Str::SaveSetupValues, Str::SaveQuestion);
      gChangesSaved |= SaveSetupChanges(&Question);
      return;
    }
    case SetupCommand::LoadPreviousValues: return LoadPreviousValues(/*Ask=*/true);
    case SetupCommand::LoadOptimizedDefaults: {
      const auto Question = Ask(Str::LoadOptimizedDefaults, Str::LoadOptimizedDefaultsQuestion);
      return CallHookWithArgs(HOOK_LOAD_DEFAULTS, gStdDefaultsCache, &Question);
    }
    case SetupCommand::SaveUserDefaults:
      if (IsConfirmed(Str::SaveUserDefaults, Str::SaveQuestion)) SaveUserDefaults();
      return;
    case SetupCommand::RestoreUserDefaults:
      if (IsConfirmed(Str::RestoreUserDefaults, Str::RestoreUserDefaultsQuestion)) RestoreUserDefaults();
      return;
    default: return;
  }
}

void HandleByKind(CONTROL_RECORD& Control, const SpecialQuestion& Special) {
  switch (Special.Descriptor->Kind) {
    case SpecialKind::BootOption:
      if (MayLaunch()) {
        const LentConsole Console;
        BootNowByIndex(Special.Key);
      }
      break;
    case SpecialKind::Command: RunExitCommand(Special.Key); break;
    case SpecialKind::DriverCallback:
      CallSpecialQuestionCallback(Control.HiiHandle, Special.Key, *Special.Descriptor);
      break;
    case SpecialKind::LegacyGroup: EditLegacyGroup(Special.Key); break;
    case SpecialKind::DriveSecurity: SelectSecurityDrive(Special.Key); break;
    case SpecialKind::HealthDriver: UpdateDriverHealthControllerCount(Special.Key); break;
    case SpecialKind::HealthController:
      if (ProcessDriverHealthController(Control, Special.Key) && gTuiApplication) {
        gTuiApplication->OpenPage(Control.DestinationPage);
      }
      break;
    default: break;
  }
}

}  // namespace

void HandleSpecialQuestion(CONTROL_RECORD& Control) {
  const auto Special = FindSpecialCondition(Control);
  if (!Special) return;
  const uint8_t Flags = Special->Descriptor->Flags;
  if (Flags & SPECIAL_FLAG_BY_KIND) {
    HandleByKind(Control, *Special);
  } else if (Flags & (SPECIAL_FLAG_START_VOLUME_FILE | SPECIAL_FLAG_START_PATH) && MayLaunch()) {
    StartProgramOrWarn(*Special->Descriptor);
  }
  // Any of these may have changed the lists and the links of the pages.
  if (gTuiApplication) gTuiApplication->InvalidatePages();
}
