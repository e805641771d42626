// The Gregorian calendar, for the dates of the real-time clock.
#pragma once

#include "platform/uefi/base.h"

constexpr bool IsLeapYear(unsigned Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

constexpr unsigned DaysInMonth(unsigned Year, unsigned Month) {
  if (Month == 2) return IsLeapYear(Year) ? 29 : 28;
  return Month == 4 || Month == 6 || Month == 9 || Month == 11 ? 30 : 31;
}

// 0 is Sunday. By Gauss's rule, in which the year starts with March; the calendar repeats every 400 years, which keeps
// year 0 positive.
constexpr unsigned GetDayOfWeek(const EFI_TIME& Date) {
  const bool BeforeMarch = Date.Month < 3;
  const unsigned Month = BeforeMarch ? Date.Month + 10 : Date.Month - 2;
  const unsigned FullYear = Date.Year + 400 - (BeforeMarch ? 1 : 0);
  const unsigned Century = FullYear / 100;
  const unsigned Year = FullYear % 100;
  return (Date.Day + (13 * Month - 1) / 5 + Year + Year / 4 + Century / 4 + 5 * Century) % 7;
}
