// The card that points to the FAQ, beside the "Search on FAQ" button of the main frame and of the easy page. It shows
// while the pointer is on the button, and after the button was activated until the button loses the focus.
#pragma once

#include "gui/pages/panels/tool_buttons.h"

extern NodeRef gFaqCardTree;
extern NodeRef gEasyFaqCardTree;

void BuildFaqCard();
// The easy page's card lies above its button, at the button's right edge.
void BuildEasyFaqCard();

void ShowFaqCard(PAGE_NODE& Button, ToolEvent Event);
void ShowEasyFaqCard(PAGE_NODE& Button, ToolEvent Event);

// The rows of the two buttons.
extern const ITEM_TYPE ItemFaqButton;
extern const ITEM_TYPE ItemEasyFaqButton;
