// Setup's two faces: the advanced mode with the main frame, and the easy mode.
#pragma once

// Reads everything on the easy page afresh, makes it the current page and shows it. Defined with the page.
void SwitchToEasyMode();
void SwitchToAdvancedMode();
// The main frame's button, which, like the hot key, remembers the focused item for the way back by the hot key.
void SwitchToEasyModeButton();
// The hot key. It does nothing while any other page is in front.
void ToggleSetupMode();

bool IsEasyPageShown();
bool IsEasyModeCurrent();
