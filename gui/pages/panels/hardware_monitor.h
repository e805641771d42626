// The hardware monitor at the right of the main frame: the processor's, the memory's and the supply's readings, two
// to a line. The frame first comes with a whole round of readings; after that, one reading is taken at each tick of the
// panel, and the panel is repainted once a round.
#pragma once

#include "gui/pages/model/page_node.h"

// The panel's root; its ticks refresh it while the main frame is shown.
extern const ITEM_TYPE ItemMonitorPanel;

// Fills the frame's monitor rows. Each reading shows "N/A" until it is first taken.
void BuildHardwareMonitorPanel();

// Before the frame is first shown: takes every reading at once, so that the panel does not wait a round for them.
void ShowFirstReadings();

// One tick: takes the next reading, and after the last one of a round repaints the panel.
void RefreshHardwareMonitor(PAGE_NODE& Panel);
