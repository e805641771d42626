// The one-screen overview of the easy mode, as the rest of setup works with it.
#pragma once

#include "gui/pages/model/page_node.h"

extern NodeRef gEasyPageTree;

// Reads everything afresh, makes the page the current one and shows it.
void EnterEasyPage();
// Stops what moves, and hands over the choices.
void LeaveEasyPage();

// These two put what was chosen on the page into the variable cache.
void WriteBackBootOrder();
void WriteBackTuningMode();
// The cache has new values: drops the choices and reads the page again.
void ReloadEasyPage();

// The easy page's fan graph: built again from freshly prepared fan profiles, or redrawn after a fan changed.
void PrepareEasyFanGraph();
void RefreshEasyFanGraph();
