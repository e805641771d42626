// The dialog that fetches a capsule from the maker's server.
#pragma once

// Offers to switch the network stack on, and resets, when it is off.
void OpenInternetUpdatePage();
