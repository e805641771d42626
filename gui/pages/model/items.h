// The item types that many screens use, and the questions that are asked of any item.
#pragma once

#include "gui/pages/model/page_node.h"

// For a list box or a drop-down: shows Item.Options, and keeps the chosen one's index in Item.Current.
extern const ITEM_TYPE ItemOptionList;
// For a toggle, a progress bar and the like: shows Item.Current, and keeps what the user sets there.
extern const ITEM_TYPE ItemNumber;
// For an edit box: edits Item.Text, of at most Item.Tag characters.
extern const ITEM_TYPE ItemEditField;
// For a button that only the pointer works.
extern const ITEM_TYPE ItemPointerButton;

// Whether the node shows a value, and whether it is given a format.
bool HasValue(const PAGE_NODE& Node);
bool HasFormat(const PAGE_NODE& Node);

ControlValue GetNodeValue(PAGE_NODE& Node);
ControlFormat BuildFormatRecord(PAGE_NODE& Node);
ITEM_STATE EvaluateItemState(PAGE_NODE& Node);
// Whether the item may take the focus, given to its control.
void ApplyNodeFocusability(PAGE_NODE& Node, CControl& Control);
