#include "gui/pages/questions/special_actions.h"

#include "boot/launch/launch.h"
#include "boot/post/post_state.h"
#include "boot/security/security.h"
#include "boot/setup/option_lists.h"
#include "engine/services/driver_health.h"
#include "engine/services/special_questions.h"
#include "engine/state.h"
#include "gui/pages/actions/setup_actions.h"
#include "gui/pages/dialogs/confirm_box.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/page_bodies.h"
#include "resources/string_ids.h"

namespace {

// Nothing may start on settings that still wait for their reset.
void LaunchFromRow(const std::function<void()>& Launch) {
  if (gResetRequired) return ConfirmSaveAndReset();
  if (gPostFlags.StayInSetup) return;
  RunOutsideSetup(Launch);
  RefreshAfterChange();
}

bool StartProgram(const SPECIAL_VARIABLE& Descriptor) {
  if ((Descriptor.Flags & SPECIAL_FLAG_START_VOLUME_FILE) && !EFI_ERROR(BootFirmwareVolumeFile(Descriptor.Guid))) {
    return true;
  }
  if (!(Descriptor.Flags & SPECIAL_FLAG_START_PATH)) return false;
  for (const std::u16string& Path : GetSpecialFilePaths(Descriptor)) {
    if (!EFI_ERROR(BootFileFromFileSystems(Path))) return true;
  }
  return false;
}

// Its boxes go back to the current page. A row that names nothing to start warns as one whose program failed.
void WarnNothingStarted() { ShowNotice(Str::WarningTitle, Str::LaunchFailedNotice); }

bool LaunchProgram(const SPECIAL_VARIABLE& Descriptor) {
  if (!(Descriptor.Flags & (SPECIAL_FLAG_START_VOLUME_FILE | SPECIAL_FLAG_START_PATH))) {
    WarnNothingStarted();
    return true;
  }
  bool Failed = false;
  LaunchFromRow([&] { Failed = !StartProgram(Descriptor); });
  if (Failed) WarnNothingStarted();
  return true;
}

}  // namespace

bool HandleGuiSpecialQuestion(CONTROL_RECORD& Control) {
  const auto Special = FindSpecialCondition(Control);
  if (!Special) return false;
  const SPECIAL_VARIABLE& Descriptor = *Special->Descriptor;
  const uint16_t Key = Special->Key;
  if (!(Descriptor.Flags & SPECIAL_FLAG_BY_KIND)) return LaunchProgram(Descriptor);

  switch (Descriptor.Kind) {
    case SpecialKind::BootOption: LaunchFromRow([&] { BootNowByIndex(Key); }); return true;
    case SpecialKind::Command: RunExitAction(Key); return true;
    case SpecialKind::DriverCallback: CallSpecialQuestionCallback(Control.HiiHandle, Key, Descriptor); break;
    case SpecialKind::LegacyGroup: EditLegacyGroup(Key); break;
    case SpecialKind::DriveSecurity: SelectSecurityDrive(Key); break;
    case SpecialKind::HealthDriver: UpdateDriverHealthControllerCount(Key); break;
    case SpecialKind::HealthController: ProcessDriverHealthController(Control, Key); break;
    default: break;
  }
  return false;
}
