// Questions that a driver refreshes by signalling an event group. The signal only leaves a mark, since it may arrive in
// the middle of an edit; the front end's loop does the work.
#pragma once

#include "engine/forms/tables.h"

// Refreshes the marked questions. True when one of them is on the current page, which should then be read again.
bool ProcessRefreshEvents();

// For a control of the page table that has CONTROL_FLAG_REFRESH_GROUP.
EFI_STATUS CreateRefreshEvent(const CONTROL_RECORD& Control);
void CloseRefreshEvents(EFI_HII_HANDLE HiiHandle);
void CloseAllRefreshEvents();
