// What POST, the launch, the hook table and setup's lists need of the passwords, the drive security and the
// secure-boot checks. docs/security.md describes the whole.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/boot_manager.h"
#include "engine/state.h"
#include "platform/uefi/base.h"

struct InstalledPasswords {
  bool User = false;
  bool Administrator = false;
};

InstalledPasswords GetInstalledPasswords();

// Counts Attempts down. Undecided when they are used up.
AccessLevel PromptSystemPassword(size_t& Attempts);
void SetSystemAccess(AccessLevel Level);

// Unlocks the drives that are there, and those that come later. It puts the screen back itself, so this is false.
bool StartHddSecurityCheck();
// Asks for the passwords of the locked drives that have not been asked for yet.
void UnlockHddsAtPost();
// The text of the drive's row. Nothing when there is no such drive.
std::optional<std::u16string> DescribeSecurityDrive(size_t Index);
// Makes that drive the one that setup edits, and publishes its security state.
void SelectSecurityDrive(size_t Index);
// Keeps the operating system from changing the drives' passwords, and from finding them in memory.
void FreezeHddSecurity();
// Makes the unlocked drives lock again at the coming reset.
void DisableSettingsPreservation();

// Brings what setup shows of the TPM up to date; CheckSecureBootKeys does the same for the secure-boot keys.
void SyncTpmSetupValues();
