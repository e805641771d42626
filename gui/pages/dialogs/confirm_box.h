// The box that asks before an action. It is a page, not a modal loop: the caller goes on at once.
#pragma once

#include "gui/pages/dialogs/dialog.h"
#include "gui/pages/model/shown_page.h"

// What the two buttons do. Each shows the page that is to follow, or ends setup.
struct CONFIRM_ACTION {
  void (*Confirm)() = ShowCurrentPage;
  void (*Cancel)() = ShowCurrentPage;
};

extern NodeRef gConfirmBoxTree;

void ShowConfirmBox(EFI_STRING_ID Title, EFI_STRING_ID Message, CONFIRM_ACTION Action);
// Both buttons go back to the current page.
void ShowNotice(EFI_STRING_ID Title, EFI_STRING_ID Message);

// The buttons are a MessageBoxType.
PAGE_NODE& BuildConfirmBoxTree(std::u16string Title, std::u16string Message, uint8_t Buttons, CONFIRM_ACTION Action);
// The same in a tree of the caller's, for a box that must leave the shared one as it is.
PAGE_NODE& BuildConfirmBoxTree(NodeRef& Tree, std::u16string Title, std::u16string Message, uint8_t Buttons,
                               CONFIRM_ACTION Action);
// Puts the texts and the action on a box just built; "Ok" alone stands in the middle.
void SetConfirmBoxText(PAGE_NODE& Box, std::u16string Title, std::u16string Message, uint8_t Buttons,
                       CONFIRM_ACTION Action);
