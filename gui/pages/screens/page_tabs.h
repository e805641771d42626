// The tab bar: one tab for each top-level page. A tab reopens the page that was last shown under it.
#pragma once

#include "engine/forms/tables.h"
#include "gui/pages/model/page_node.h"

// The tab that was activated last.
extern NodeRef gMainFrameFocusItem;

// Does nothing while the tabs are those of the page table.
void BuildPageTabs();

// Whether the page lies below no other.
bool IsTopLevelPage(const PAGE_RECORD& Page);
// The page and its ancestors, the top-level one last.
std::vector<const PAGE_RECORD*> ListPageAncestry(const PAGE_RECORD& Page);

// Opens the tab of that form, or the first tab if there is none, without an animation.
void SelectTab(uint16_t FormId);
// Has the tab above the page reopen it, and marks that tab.
void SetTabCurrentPage(const PAGE_RECORD& Page);
// Shows the current page; in the main frame by way of its tab, so that all of it is read again.
void ShowEnginePage();
