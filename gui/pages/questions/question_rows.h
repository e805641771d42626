// The row of a question: its prompt, its live readings and its value, all bound to one control.
#pragma once

#include "boot/setup/shown_control.h"
#include "gui/pages/model/page_node.h"

extern const ITEM_TYPE ItemQuestionRow;
extern const ITEM_TYPE ItemPrompt;
extern const ITEM_TYPE ItemValue;

// Appends a row to a vertical list that is Theme::PageWidth wide or more.
PAGE_NODE& BuildQuestionRow(PAGE_NODE& List, SHOWN_CONTROL Control);

// Makes the list's question rows show these controls. Rows that suit them take them over, and keep their widgets and
// the focus; otherwise all are built anew, and the result is true.
bool SetQuestionRows(PAGE_NODE& List, ControlList Controls);

// Marks the parts of a row whose state or value is no longer the one shown.
void RefreshQuestionRow(PAGE_NODE& Row);
// Below the node: the values of choices whose options read otherwise now, to be given their options again.
void MarkOptionValuesForFormat(PAGE_NODE* Node);
// Below the node: the fields of numbers and texts, to be given their limits again, and their rows their values.
void MarkEditValuesForFormat(PAGE_NODE* Node);

// One second has passed: re-reads the rows below the node whose turn it is.
void RefreshCountdowns(PAGE_NODE* Node);
