// A scrolled grid whose items the user puts in order by dragging. Each item's Item.Tag names it: the grid's widget
// tells the items apart by those tags, and reports them in their new order after each drop.
#pragma once

#include "gui/pages/model/page_node.h"

// For the grid. After a drop its children are in the new order, and then the grid's Handler runs.
extern const ITEM_TYPE ItemOrderGrid;

// The tags of the grid's children, first to last.
std::vector<uint16_t> ListGridOrder(const PAGE_NODE& Grid);

// The grid's widget learns the tags only from items that exist, so this follows the first UpdateNodeWidgets.
void TagGridItems(PAGE_NODE& Grid);
