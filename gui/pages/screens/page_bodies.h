// The pages of the advanced mode. A page body shows one page of the forms, one row for each question; it is built when
// it is first needed, and only the current one is kept up to date.
#pragma once

#include "engine/forms/tables.h"
#include "engine/front_end.h"
#include "gui/pages/model/page_node.h"

// Its Item.Tag is the page index, which is also in gCurrentPageIndex.
extern NodeRef gCurrentPageBody;
// The rows of the current page were built anew: the page is to focus the row that had the focus before, not its first.
extern bool gRefocusRememberedRow;
// Whether the last page whose rows were brought up to date ends with a question that deletes a boot or driver option.
// The message box's Ok then leaves the rows alone.
extern bool gDeleteOptionPage;

// Whether the user came by the favourites tab, and how many pages deep from it.
extern bool gInFavouritesTab;
extern size_t gFavouritesDepth;

// Both look only in the board's main form set.
PAGE_RECORD* FindPageRecordByFormId(uint16_t FormId);
bool IsMainForm(const PAGE_RECORD& Page, uint16_t FormId);

// False for the marker of the tab group and for the forms that are never shown.
bool CanShowPage(const PAGE_RECORD& Page);

void BuildFirstPageBodies();

// Brings a page's body into the page area and focuses it. OpenPageByIndex does so for a step down from the current
// page.
void ShowPageBody(size_t PageIndex, bool Animate);
// False on a top-level page.
bool OpenParentPage();
// The row that had the focus before when the page's rows were built anew, else the page's first item, else its tab.
void FocusCurrentPage();

// The titles that lead to the page, joined by backslashes.
std::u16string PagePathText(const PAGE_RECORD& Page);

// Marks the parts of the question rows below the node whose state or value changed.
void RefreshPageRows(PAGE_NODE* Node);
// After an edit: any row of the current tree may have changed, appeared or gone. Only those are given to their widgets
// again.
void RefreshAfterChange();

// The help pane follows the focus.
void ShowQuestionHelp(PAGE_NODE& Row, bool Focused);
