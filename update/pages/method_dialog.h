// Asks whether to update from a drive or over the internet.
#pragma once

void OpenUpdateMethodDialog();
