// The way back from the widgets: every control reports here, and its node's item type acts.
#pragma once

#include "gui/pages/model/page_node.h"

// Whether a dialog's modal loop runs. Hot keys do not act meanwhile.
extern bool gPopupActive;
// False while a picker's panel is open, which a periodic refresh would disturb.
extern bool gRefreshEnabled;

// The user data is the control's node.
void NodeEventCallback(void* UserData, ControlEvent& Event);
