// Stand-ins for what the boot manager calls and nobody defines yet.
#include "boot/front_end.h"
#include "boot/security/security.h"

[[gnu::weak]] InstalledPasswords GetInstalledPasswords() { return {}; }
[[gnu::weak]] AccessLevel PromptSystemPassword(size_t&) { return AccessLevel::Undecided; }
[[gnu::weak]] void SetSystemAccess(AccessLevel Level) { gSystemAccessLevel = Level; }
[[gnu::weak]] void EncodePassword(std::span<uint8_t>) {}
[[gnu::weak]] bool StartHddSecurityCheck() { return false; }
[[gnu::weak]] void UnlockPendingDrives() {}
[[gnu::weak]] void FreezeHddSecurity() {}
[[gnu::weak]] void DisableSettingsPreservation() {}
[[gnu::weak]] void CheckSecureBootKeys() {}
[[gnu::weak]] void SyncTpmSetupValues() {}
