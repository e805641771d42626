// The dialog that sets the real-time clock: month, day and year, hour, minute and second in six fields that follow the
// running clock until the user types.
#pragma once

// What the clocks of the main frame and of the easy page do when activated.
void OpenDateTimePage();
