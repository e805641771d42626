// What POST, the launch and the hook table need of the passwords, the drive security and the secure-boot checks.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/state.h"
#include "platform/uefi/base.h"

struct InstalledPasswords {
  bool User = false;
  bool Administrator = false;
};

InstalledPasswords GetInstalledPasswords();

/// Counts Attempts down. Undecided when they are used up.
AccessLevel PromptSystemPassword(size_t& Attempts);
void SetSystemAccess(AccessLevel Level);
void EncodePassword(std::span<uint8_t> Password);

/// Unlocks the drives that are there, and those that come later. True when it drew on the screen.
bool StartHddSecurityCheck();
/// Makes that drive the one that setup edits, and puts its security state into the cache.
void SelectSecurityDrive(size_t Index);
/// The same, and gives the text of the drive's row. Nothing when there is no such drive.
std::optional<std::u16string> DescribeSecurityDrive(size_t Index);
/// Asks for the passwords of the drives that are still locked.
void UnlockPendingDrives();
/// Keeps the operating system from changing the drives' passwords. Acts once in a boot.
void FreezeHddSecurity();
/// Makes the unlocked drives lock again at the coming reset.
void DisableSettingsPreservation();

void CheckSecureBootKeys();
void SyncTpmSetupValues();
