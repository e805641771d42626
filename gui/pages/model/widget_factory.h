// Makes the widget of a layout type.
#pragma once

#include "gui/pages/model/page_node.h"

// The parent view owns the widget.
CControl* CreateWidgetForNode(const PAGE_NODE& Node, CView* Parent);
