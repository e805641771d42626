// Which class shows each type of control, and what becomes of the changes that the controls report.
#pragma once

#include <memory>

#include "tui/core/object.h"

// Initialized and connected. Null for a type that is not shown, and for a record that its class refuses.
std::unique_ptr<TuiControl> CreateSetupControl(const CONTROL_RECORD& Record);
