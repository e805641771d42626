// A loader inherits the logo screen, but a shell needs a text console. Since any image may turn out to be a shell,
// this waits for one to announce itself.
#pragma once

void RegisterShellStartNotify();
void CloseShellStartNotify();
