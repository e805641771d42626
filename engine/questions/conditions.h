// Whether a control is shown, grayed out or failing a check; every front end asks before it shows or accepts one.
#pragma once

#include "engine/forms/tables.h"

enum CONTROL_STATUS : uint8_t {
  CONTROL_STATUS_ACTIVE = 0,
  CONTROL_STATUS_SUPPRESSED = 1,
  CONTROL_STATUS_GRAYED_OUT = 3,
  CONTROL_STATUS_INCONSISTENT = 4,
  CONTROL_STATUS_NO_SUBMIT = 5,
};

// Runs the question's value expressions first. A condition that cannot be evaluated does not hold.
CONTROL_STATUS GetControlStatus(const CONTROL_RECORD& Control);
// Of an option, which lies under Condition inside the control's scope.
CONTROL_STATUS GetOptionConditionStatus(const CONTROL_RECORD& Control, const EFI_IFR_OP_HEADER* Condition,
                                        const EFI_IFR_OP_HEADER* Option);

// Show the message of the first check that holds, on that page or on any page. True when one was shown.
bool ReportInconsistentIf(const PAGE_RECORD& Page);
bool ReportNoSubmitIf();
