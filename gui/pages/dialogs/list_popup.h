// The modal list from which the user picks one item.
#pragma once

#include <string>
#include <vector>

#include "platform/protocols/post_manager.h"

// EFI_UNSUPPORTED when no row was chosen: for Escape, for either button, and for an empty list, about which a notice
// is shown.
EFI_STATUS RunListPopup(std::u16string Title, std::u16string Help, std::vector<std::u16string> Rows, size_t& Chosen);

// For the post manager: the same over string ids. The selection is an index into the caller's items.
PostOperation::PopupMenu GuiPopupList;
