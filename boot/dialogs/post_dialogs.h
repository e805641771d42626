// The dialogs that other drivers open through the post manager, in text mode. Each needs a console, and leaves the
// work to the board's display override if there is one. post_manager.h has their parameters.
#pragma once

#include "platform/protocols/post_manager.h"

PostOperation::MessageBox ShowPostMessageBox;

/// Ends on a button, on one of the hot keys or, in a box that has neither, on any key.
PostOperation::MessageBoxEx ShowPostMessageBoxEx;

/// Returns at once. There is one such box at a time; with 0 seconds it stays until the next.
/// The caller may signal the timer to end the box early, but does not own it.
PostOperation::InfoBox ShowPostInfoBox;

/// Takes the info box away once its time is up. For the loops that poll at TPL_APPLICATION; elsewhere it waits.
void CloseExpiredInfoBox();

/// An update also reports a key, if one is pressed within 50 ms.
PostOperation::ProgressBox ShowPostProgressBox;

/// EFI_ABORTED after ESC. It is not available before POST has finished.
PostOperation::PopupMenu ShowPostPopupMenu;

/// EFI_ABORTED after ESC, which leaves the items' texts as they were.
PostOperation::InputBox ShowPostInputBox;
