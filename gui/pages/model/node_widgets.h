// Keeps a tree's widgets in step with its nodes. Nothing repaints a widget directly: change the node, raise its dirty
// level, and update. Each of these takes a subtree, and does nothing for null.
#pragma once

#include "gui/pages/model/page_node.h"

// Makes and binds the widgets that are missing, and applies and clears every dirty level.
void UpdateNodeWidgets(PAGE_NODE* Node);

// The steps of that. A widget is made inside its parent's, or inside the root element for a root. Binding gives it its
// node, properties and callback; applying the format also gives it its value, focusability and state. A bare view is
// neither bound nor given anything.
void CreateNodeWidgets(PAGE_NODE* Node);
enum class BindMode : uint8_t { Bind = 1, ApplyFormat = 2 };
void BindNodeWidgets(PAGE_NODE* Node, BindMode Mode);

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
