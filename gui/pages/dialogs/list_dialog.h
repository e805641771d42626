// A page with a title, a list of lines and a "Cancel" button: the save popup and the change log.
#pragma once

#include "gui/pages/model/page_node.h"

struct LIST_DIALOG {
  EFI_STRING_ID Title;
  EFI_STRING_ID Message = 0;
  std::vector<std::u16string> Lines;
  NodeHandler OnOk{};      // With it there is an "Ok" button, which has the focus.
  NodeHandler OnChoose{};  // Gets the list, whose Item.Current is the activated line.
};

void ShowListDialog(LIST_DIALOG Content);
