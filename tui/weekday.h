// The day of the week of a date, for the text-mode and the graphical date displays.
#pragma once

#include <string>

#include "platform/uefi/base.h"

// 0 is Sunday.
unsigned GetDayOfWeek(const EFI_TIME& Date);
std::u16string GetWeekdayName(const EFI_TIME& Date);
