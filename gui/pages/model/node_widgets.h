// Keeps a tree's widgets in step with its nodes. Nothing repaints a widget directly: change the node, raise its dirty
// level, and update. Each of these takes a subtree, and does nothing for null.
#pragma once

#include "gui/pages/model/page_node.h"

// Makes and binds the widgets that are missing, and applies and clears every dirty level.
void UpdateNodeWidgets(PAGE_NODE* Node);

// Marks every value, format and row to be read again at the next update. After an edit, mark only what changed.
void RefreshPageNodes(PAGE_NODE* Node);
// The same for every tree, as after a change of the language or of all values.
void RefreshFixedTrees();
// RefreshPageNodes, then UpdateNodeWidgets.
void RedrawPageNodes(PAGE_NODE* Node);

// Destroys the widgets; the nodes stay.
void DetachNodeWidgets(PAGE_NODE* Node);

// Both return whether the focus has moved there. Only the shown tree can have it.
bool FocusNode(PAGE_NODE* Node);
bool FocusFirstInside(PAGE_NODE* Node);
// Has the lists around the focused item scroll it into sight.
void ScrollToFocus();
