#include "boot/hooks/password_entries.h"

#include "boot/post/display_override.h"
#include "boot/post/post_screen.h"
#include "boot/security/security.h"
#include "platform/protocols/boot/platform_post_state.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "platform/uefi/variable.h"

namespace {

constexpr NvramVariable CheckRequestVariable{u"CheckUserPSW", "EF08280A-BC68-491B-AB3B-592562DAE583"_guid};
constexpr size_t PasswordAttempts = 3;

// Whatever else a display override answers, nobody gave a password.
AccessLevel AsGrantedLevel(uint32_t Answer) {
  for (const AccessLevel Level : {AccessLevel::User, AccessLevel::Administrator}) {
    if (Answer == static_cast<uint32_t>(Level)) return Level;
  }
  return AccessLevel::Undecided;
}

void DemandPassword(PasswordPromptKind Kind) {
  size_t Attempts = PasswordAttempts;
  AccessLevel Granted;
  if (const auto* Override = LocatePostDisplayOverride()) {
    Granted = AsGrantedLevel(Override->PromptPassword(Kind, &Attempts, nullptr));
    SetSystemAccess(Granted);
  } else {
    Granted = PromptSystemPassword(Attempts);
  }
  if (Granted == AccessLevel::Undecided) StopSystem("security: stopped after too many wrong passwords");
}

}  // namespace

bool CheckBootPassword() {
  if (gSystemAccessLevel != AccessLevel::Undecided || !GetInstalledPasswords().User) return false;
  DemandPassword(PasswordPromptKind::Boot);
  return true;
}

bool CheckBootPasswordIfRequested() {
  const auto* State = LocateProtocol<PLATFORM_POST_STATE_PROTOCOL>();
  const bool MaySkip = State && State->SkipBootPassword && State->ForceBootPassword != 1 &&
                       !CheckRequestVariable.ReadValue<uint8_t>().value_or(0);
  return !MaySkip && CheckBootPassword();
}

void CheckSetupEntryPassword() {
  if (gSystemAccessLevel != AccessLevel::Undecided) return;
  if (GetInstalledPasswords().Administrator) {
    DemandPassword(PasswordPromptKind::SetupEntry);
  } else {
    SetSystemAccess(AccessLevel::Administrator);
  }
}
