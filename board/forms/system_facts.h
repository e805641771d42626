// What the forms show about the machine.
#pragma once

#include "board/common/forms.h"

namespace Board {

// Fills in the information rows, and counts the drivers that report their health.
void PublishSystemFacts(const FORMS_PROTOCOL& Forms);

}  // namespace Board
