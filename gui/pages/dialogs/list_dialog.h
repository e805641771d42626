// A page with a title, a list of lines and a "Cancel" button: the save popup and the change log.
#pragma once

#include "gui/pages/model/page_node.h"

struct LIST_DIALOG {
  EFI_STRING_ID Title;
  EFI_STRING_ID Message = 0;
  void (*Fill)(PAGE_NODE& List) = nullptr;  // Puts the lines into the list's Item.Options.
  NodeHandler OnOk{};                       // With it there is an "Ok" button, which has the focus.
  NodeHandler OnChoose{};                   // Gets the list, whose Item.Current is the activated line.
};

// In place of the last one.
PAGE_NODE& BuildListDialog(const LIST_DIALOG& Content);
void ShowListDialog(PAGE_NODE& Dialog);
