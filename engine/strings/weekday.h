// The name of a date's day of the week, in the setup language.
#pragma once

#include <string>

#include "platform/uefi/system/calendar.h"

std::u16string GetWeekdayName(const EFI_TIME& Date);
