// This platform's hook entries for setup.
#pragma once

/// Makes the main forms tabs, and hides the forms that are not to get one.
void ApplyPageVisibilityRules();

/// Arranges for the next save to work out whether the legacy BIOS is to be started.
void PrepareCsmSettings();

/// Counts the saves, so that other drivers can tell that the settings may have changed.
void CountSettingsUpdate();

/// Boots the boot menu's choice, and lets other drivers know that it is one.
void MarkBootFromBootMenu();
