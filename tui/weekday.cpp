#include "tui/weekday.h"

#include "engine/strings/strings.h"
#include "resources/string_ids.h"

// Gauss's rule, in which the year starts with March. The calendar repeats every 400 years, which keeps year 0 positive.
unsigned GetDayOfWeek(const EFI_TIME& Date) {
  const bool BeforeMarch = Date.Month < 3;
  const unsigned Month = BeforeMarch ? Date.Month + 10 : Date.Month - 2;
  const unsigned FullYear = Date.Year + 400 - (BeforeMarch ? 1 : 0);
  const unsigned Century = FullYear / 100;
  const unsigned Year = FullYear % 100;
  return (Date.Day + (13 * Month - 1) / 5 + Year + Year / 4 + Century / 4 + 5 * Century) % 7;
}

std::u16string GetWeekdayName(const EFI_TIME& Date) {
  constexpr EFI_STRING_ID Names[] = {Str::Sunday,   Str::Monday, Str::Tuesday, Str::Wednesday,
                                     Str::Thursday, Str::Friday, Str::Saturday};
  return GetHiiString(Names[GetDayOfWeek(Date)]);
}
