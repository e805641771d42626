// The name of a date's day of the week, in the setup language.
#pragma once

#include <string>

#include "platform/uefi/system/calendar.h"

EFI_STRING_ID GetWeekdayStringId(const EFI_TIME& Date);
// Its text, in English where the program's texts are not registered.
std::u16string GetWeekdayName(const EFI_TIME& Date);
