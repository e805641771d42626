// The three things that the easy page lets the user choose: the tuning mode, the memory profile and the boot order.
// The memory profile reaches its protocol at once; the other two wait for the mode switch or the save.
#pragma once

#include "gui/pages/model/page_node.h"

// The memory-profile selector: the profiles that the modules carry, and "Disabled".
extern const ITEM_TYPE ItemMemoryProfile;
// The boot-priority grid. Its children are the entries, each with its option number as Tag.
extern const ITEM_TYPE ItemBootPriority;

// Reads the stored mode, and forgets a mode that was chosen and not written back.
void ReadTuningMode();
// Shows the chosen mode on the page, with a transition when it changed.
void UpdateTuningModeSelector();
void NextTuningMode();
void NextTuningModeButton(PAGE_NODE& Arrow);
void PreviousTuningModeButton();

// With Force, or without a profile to choose, the selector shows "Disabled".
void UpdateMemoryProfileItem(bool Force);

// Rebuilds the grid's entries, once the page has its widgets, from the cached "BootOrder": the options that it lists
// and that are not hidden.
void FillEasyBootPriority();
// Makes the boot-priority panel cover the tuning panel, or gives that room back.
void ToggleBootPriorityView();
// Forgets a dragged order that was not written back.
void DropDraggedBootOrder();
// Back to how a new run of setup starts.
void ResetEasyChoices();
