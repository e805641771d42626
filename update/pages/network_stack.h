// The settings without which the platform starts no network drivers.
#pragma once

// When they are off it offers to switch them on, which resets the machine into the update page.
bool EnsureNetworkStackEnabled();
