// The modal list from which the user picks one item.
#pragma once

#include <string>
#include <vector>

#include "boot/setup/shown_control.h"
#include "gui/pages/model/page_node.h"
#include "platform/protocols/post_manager.h"

// EFI_UNSUPPORTED when no row was chosen: for Escape, for either button, and for an empty list, about which a notice
// is shown.
EFI_STATUS RunListPopup(std::u16string Title, std::u16string Help, std::vector<std::u16string> Rows, size_t& Chosen);

// The question that every list popup stands for while it is set: a list that a driver shows as its submenu is followed
// is greyed or hidden with that submenu. The submenu sets it for as long as its driver is asked.
extern std::shared_ptr<SHOWN_CONTROL> gListPopupQuestion;

// A new tree in place of the popup's last one.
PAGE_NODE& BuildListPopupTree();
// Puts the question on the tree's list, and keeps it as gListPopupQuestion.
void AttachListPopupQuestion(PAGE_NODE& Tree, const SHOWN_CONTROL& Question);

// For the post manager: the same over string ids. The selection is an index into the caller's items.
PostOperation::PopupMenu GuiPopupList;
