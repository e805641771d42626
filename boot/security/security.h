// What POST, the launch and the hook table need of the passwords and the drive security.
#pragma once

#include "platform/uefi/base.h"

struct InstalledPasswords {
  bool User = false;
  bool Administrator = false;
};

InstalledPasswords GetInstalledPasswords();

/// Keeps the operating system from changing the drives' passwords. Acts once in a boot.
void FreezeHddSecurity();

/// Asks for the passwords of the drives that are still locked.
void UnlockPendingDrives();
