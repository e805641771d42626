#include "engine/strings/weekday.h"

#include "engine/strings/strings.h"
#include "resources/string_ids.h"

std::u16string GetWeekdayName(const EFI_TIME& Date) {
  constexpr EFI_STRING_ID Names[] = {Str::Sunday,   Str::Monday, Str::Tuesday, Str::Wednesday,
                                     Str::Thursday, Str::Friday, Str::Saturday};
  return GetHiiString(Names[GetDayOfWeek(Date)]);
}
