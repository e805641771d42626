// Which tree is on screen, and which one dialogs go back to.
#pragma once

#include <functional>

#include "gui/pages/model/page_node.h"

// The main frame, the easy page or a full-screen tool, and the item to focus when it is shown again.
extern NodeRef gCurrentPageTree;
extern NodeRef gCurrentFocusItem;
// What is in front now; a dialog, while one is open.
extern NodeRef gShownPageTree;

// Puts the tree in front, up to date, and gives it the keys. A tree with an opaque background hides all others; any
// other tree lies over the opaque one and the current one.
void ShowPage(PAGE_NODE* Tree, PAGE_NODE* Focus = nullptr);
void ShowCurrentPage();
// The same without the focus item, where the page is to choose its own.
void ShowCurrentPageAgain();
// Makes the tree the current one, and shows it.
void SwitchToPage(PAGE_NODE* Tree, PAGE_NODE* Focus = nullptr);
// Black, for when no page is meant to be seen.
void ShowBlankPage();

// Work for the main loop, outside every dialog and handler. A function that is already waiting is not added again.
void RunInMainLoop(void (*Work)());
// Runs once when this run of setup ends, before the trees are freed. For a screen's state outside its nodes.
void AtSetupExit(void (*Release)());
// Runs those, and frees every tree.
void ReleasePages();

// Defined by the hosted input panel, which ShowPage tells of each page that it shows: a page that has no use for the
// panel puts a visible one out of the way until the next page, which brings it back.
void KeepInputPanelWithPage(bool PutsPanelAway);

// Lends the screen and the pointer to a program that may come back.
void RunOutsideSetup(const std::function<void()>& Launch);
