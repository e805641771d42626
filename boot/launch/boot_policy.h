// The entries that keep the board informed about setup and launches, and that carry out its boot policy.
#pragma once

void NotifySetupEntry();
void NotifyBeforeUefiBoot();
void NotifyAfterUefiBoot();

/// If the board's policy says so, starts a particular loader from the fixed disks in place of any other.
void BootFixedDiskBootManager();
