// How the Pinboard and the search name a question: by the form of the board's main form set that holds it and its place
// in that form. That holds across rebuilds of the engine's tables, and across boots with the same forms.
#pragma once

#include <optional>

#include "boot/setup/shown_control.h"
#include "gui/toolkit/values/control_value.h"

// As "Pinbd" stores it.
struct QUESTION_REF {
  uint16_t ControlIndex;
  uint16_t ControlKey;  // The question id, without which controls of a form can have the same index.
  uint16_t FormId;

  bool operator==(const QUESTION_REF&) const = default;
};
static_assert(sizeof(QUESTION_REF) == 6);

QUESTION_REF MakeQuestionRef(const CONTROL_RECORD& Control);

// The control as the tools show it. Nothing when its form or the control is gone, or it stands for a run-time list. A
// user also gets nothing for a question whose way leads through a submenu that is hidden to users, and a question that
// cannot be changed when a submenu on the way is grayed.
std::optional<SHOWN_CONTROL> FindReferencedControl(const QUESTION_REF& Ref);

// What the submenus that lead to the page allow a user: normal, grayed or hidden. Always normal for an administrator.
ITEM_STATE GetPathRestriction(const PAGE_RECORD& Page);

// Shows the question on its own page in the main frame, with the focus on it. Nothing happens when the way there is
// closed to the user.
void GoToQuestion(const CONTROL_RECORD& Control);
