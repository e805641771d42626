// Setup's two faces: the advanced mode with the main frame, and the easy mode.
#pragma once

// Reads everything on the easy page afresh, makes it the current page and shows it. Defined with the page.
void SwitchToEasyMode();
void SwitchToAdvancedMode();
// The hot key. It does nothing while any other page is in front.
void ToggleSetupMode();

bool IsEasyPageShown();
bool IsEasyModeCurrent();
