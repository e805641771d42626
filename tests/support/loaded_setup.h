// What a front end needs before its first page, without starting the graphical one.
#pragma once

#include "boot/hooks/setup_entries.h"
#include "boot/menus/boot_menu.h"
#include "boot/options/boot_options.h"
#include "engine/forms/form_sets.h"
#include "engine/questions/callbacks.h"
#include "engine/variables/defaults.h"
#include "tui/version_strings.h"

inline bool LoadSetupForTextMode() {
  DiscoverBootOptions();
  FormatVersionStrings();
  if (EFI_ERROR(BuildSetupTables()) || EFI_ERROR(LoadDefaultsCaches())) return false;
  CallAllQuestionCallbacks(EFI_BROWSER_ACTION_FORM_OPEN);
  ApplyPageVisibilityRules();
  return !EFI_ERROR(BuildBbsMenuItems());  // It also loads the variable cache.
}
