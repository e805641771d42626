#include "engine/strings/weekday.h"

#include "engine/strings/strings.h"
#include "resources/string_ids.h"

std::u16string GetWeekdayName(const EFI_TIME& Date) {
  constexpr EFI_STRING_ID Names[] = {Str::Sunday,   Str::Monday, Str::Tuesday, Str::Wednesday,
                                     Str::Thursday, Str::Friday, Str::Saturday};
  constexpr std::u16string_view EnglishNames[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                  u"Thursday", u"Friday", u"Saturday"};
  const unsigned Day = GetDayOfWeek(Date);
  return GetHiiStringOr(Names[Day], EnglishNames[Day]);
}
