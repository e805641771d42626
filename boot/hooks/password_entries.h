// This platform's hook entries that decide when a password is asked for. After three wrong ones the machine stops.
#pragma once

/// Asks for a password during POST if a user password is set. True when it drew on the screen.
bool CheckBootPassword();

/// The same, unless the board says that this boot may go without.
bool CheckBootPasswordIfRequested();

/// Asks if an administrator password is set, and no password has been given yet in this boot.
void CheckSetupEntryPassword();
