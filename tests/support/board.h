// The reference board in the host process.
#pragma once

namespace Host {

// Connects the consoles and starts the board's drivers, as the image does before it starts the setup driver. The
// board's stores are created unless the test has written them already.
void StartBoard();

// The boot phase's next step. It brings console control, and with it the POST screen.
void AnnounceConsoles();

}  // namespace Host
