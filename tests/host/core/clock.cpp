/*
 * Keeps a virtual time that moves only in `Advance`, and derives the calendar from it. `Advance`
 * goes from one due moment to the next, so timers, queued actions and the switch back to the test
 * each happen at their own time. The calendar is a power-on date plus the elapsed time, so setting
 * it moves that date and leaves timers alone.
 */
#include "tests/host/core/clock.h"

#include "tests/host/core/cpu.h"
#include "tests/host/core/services.h"

namespace Host {

using namespace std::chrono;

// From 0 ms, advancing 25 ms with a timer due at 10 and an action at 20 stops at 10, 20 and 25 ms.
// Advancing by zero still makes one round.
void VirtualClock::Advance(Duration Time) {
  const Duration End = mNow + Time;
  do {
    Duration Next = std::min({End, Duration{NextTimerDue()}, Cpu().Deadline()});
    if (!mActions.empty()) Next = std::min(Next, mActions.begin()->first);
    // Something overdue, or a nested `Advance`, can leave `Next` behind the present; time must not
    // run backwards.
    mNow = std::max(mNow, Next);
    FireDueTimers();
    while (!mActions.empty() && mActions.begin()->first <= mNow) mActions.extract(mActions.begin()).mapped()();
    Cpu().YieldWhenDue();
  } while (mNow < End);
}

EFI_TIME VirtualClock::Calendar() const {
  const auto Moment = mPowerOnTime + mNow;
  const year_month_day Date{floor<days>(Moment)};
  const hh_mm_ss Time{Moment - floor<days>(Moment)};
  return {.Year = static_cast<uint16_t>(int{Date.year()}),
          .Month = static_cast<uint8_t>(unsigned{Date.month()}),
          .Day = static_cast<uint8_t>(unsigned{Date.day()}),
          .Hour = static_cast<uint8_t>(Time.hours().count()),
          .Minute = static_cast<uint8_t>(Time.minutes().count()),
          .Second = static_cast<uint8_t>(Time.seconds().count()),
          .TimeZone = EFI_UNSPECIFIED_TIMEZONE};
}

EFI_STATUS VirtualClock::SetCalendar(const EFI_TIME& Time) {
  constexpr int FirstYear = 1998, LastYear = 2099;  // What a PC's clock chip accepts.
  const year_month_day Date = year{Time.Year} / Time.Month / Time.Day;
  if (!Date.ok() || Time.Year < FirstYear || Time.Year > LastYear || Time.Hour > 23 || Time.Minute > 59 ||
      Time.Second > 59) {
    return EFI_INVALID_PARAMETER;
  }
  // Setting 12:00:00 five seconds after power-on stores 11:59:55, so `Calendar` returns 12:00:00
  // now.
  mPowerOnTime = sys_days{Date} + hours{Time.Hour} + minutes{Time.Minute} + seconds{Time.Second} - mNow;
  return EFI_SUCCESS;
}

VirtualClock& Clock() { return Instance<VirtualClock>(); }

void AddClockServices(EFI_RUNTIME_SERVICES& Table) {
  Table.GetTime = Service<[](EFI_TIME* Time, void*) {
    *Time = Clock().Calendar();
    return EFI_SUCCESS;
  }>;
  Table.SetTime = Service<[](const EFI_TIME* Time) {
    return EFI_ERROR(Clock().SetTimeResult) ? Clock().SetTimeResult : Clock().SetCalendar(*Time);
  }>;
  Table.GetWakeupTime = Service<[](BOOLEAN* Enabled, BOOLEAN* Pending, EFI_TIME* Time) {
    *Enabled = Clock().WakeupEnabled;
    *Pending = false;
    *Time = Clock().WakeupTime;
    return EFI_SUCCESS;
  }>;
  Table.SetWakeupTime = Service<[](BOOLEAN Enable, const EFI_TIME* Time) {
    Clock().WakeupEnabled = Enable;
    if (Time) Clock().WakeupTime = *Time;
    return EFI_SUCCESS;
  }>;
}

}  // namespace Host
