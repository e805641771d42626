// The texts that the update pages make at run time. Each has a string of its own, empty in the package, which is set in
// every language, so that a page built again, or in another language, shows the text as it stands.
#pragma once

#include "gui/pages/model/page_node.h"

// Refreshes the node of the tree that shows the string, when there is one.
void SetStringAndRefreshNode(EFI_STRING_ID Id, std::u16string_view Text, PAGE_NODE* Tree, NodeId Node);
