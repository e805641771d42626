// Setup's two faces: the advanced mode with the main frame, and the easy mode.
#pragma once

void SwitchToEasyMode();
void SwitchToAdvancedMode();
// The hot key. It does nothing while any other page is in front.
void ToggleSetupMode();

bool IsEasyPageShown();
bool IsEasyModeCurrent();
