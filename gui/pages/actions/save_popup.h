// The two dialogs that list changed settings.
#pragma once

// Lists what this run has changed. "Ok" saves, logs those lines and resets.
void OpenSavePopup();
// Lists what the last such save changed.
void ShowLastModifiedButton();
