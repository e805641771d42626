// The tree map: a tab for each top-level page of the main form set, the tree of a page's questions with its submenus
// to unfold, and the Pinboard beside it, where the favourites are added, removed and opened.
#pragma once

#include "gui/pages/model/page_node.h"

extern NodeRef gTreeMapTree;

// Builds the page anew with the tab group's and the start page's trees, and the rows of the favourites.
void BuildTreeMap();
// After the forms changed: what was built of the trees goes, and comes again as it is needed.
void RebuildTreeMap();

// F3 and the main frame's Pinboard button: the tree map, opened at the start page.
void HotKeyF3();
void PinboardButton();

void ShowTreePage(uint16_t FormId);
