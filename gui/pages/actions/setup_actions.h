// The commands on all of setup, each behind its question. boot/front_end.h declares those that drivers can ask for.
#pragma once

#include "boot/front_end.h"

/// Runs the command of an exit-page row, by its SetupCommand key.
void RunExitAction(uint16_t Code);

void ConfirmSaveAndReset();
void ConfirmSaveSetupValues();
void ConfirmLoadPreviousValues();
void ConfirmLoadOptimizedDefaults();
void ConfirmSaveUserDefaults();
void ConfirmRestoreUserDefaults();
// Asks whether to drop the changes and go back to the front page.
void ConfirmLeaveMainFrame();

// Each hot key knows on which pages it acts.
void ShowGeneralHelp();
void HotKeyF2();
void HotKeyF5();
void HotKeyF10();
void HotKeyEsc();

// Saves the cache, with what the easy page still holds. On false the user has been told why, and is back on the
// current page with every edit.
bool CommitFromSetup();
void ExitSetup();

// The present language becomes the one that leaving without saving goes back to.
void KeepSetupEntryLanguage();
