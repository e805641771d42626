#include "engine/strings/weekday.h"

#include "engine/strings/strings.h"
#include "resources/string_ids.h"

EFI_STRING_ID GetWeekdayStringId(const EFI_TIME& Date) {
  constexpr EFI_STRING_ID Names[] = {Str::Sunday,   Str::Monday, Str::Tuesday, Str::Wednesday,
                                     Str::Thursday, Str::Friday, Str::Saturday};
  return Names[GetDayOfWeek(Date)];
}

std::u16string GetWeekdayName(const EFI_TIME& Date) {
  constexpr std::u16string_view EnglishNames[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                  u"Thursday", u"Friday", u"Saturday"};
  return GetHiiStringOr(GetWeekdayStringId(Date), EnglishNames[GetDayOfWeek(Date)]);
}
