// Virtual time, and the real-time clock that follows it.
#pragma once

#include <chrono>
#include <functional>
#include <map>

#include "platform/uefi/base.h"

namespace Host {

using namespace std::chrono_literals;
using Duration = std::chrono::nanoseconds;

// Time passes in Stall, Pause and WaitForEvent, and a little in each poll that finds nothing.
class VirtualClock {
 public:
  Duration Now() const { return mNow; }
  // Fires the timers and actions that fall due on the way.
  void Advance(Duration Time);
  void AdvanceForEmptyPoll() { Advance(250us); }
  // Runs an action of the test later, from inside whatever is waiting then.
  void After(Duration Delay, std::function<void()> Action) { mActions.emplace(mNow + Delay, std::move(Action)); }

  EFI_TIME Calendar() const;
  EFI_STATUS SetCalendar(const EFI_TIME& Time);
  EFI_STATUS SetTimeResult = EFI_SUCCESS;  // An error here makes SetTime fail.
  EFI_TIME WakeupTime{.Year = 2026, .Month = 1, .Day = 1};
  bool WakeupEnabled = false;

 private:
  Duration mNow{};
  std::chrono::sys_time<Duration> mPowerOnTime = std::chrono::sys_days{std::chrono::March / 14 / 2026} + 9h + 26min;
  std::multimap<Duration, std::function<void()>> mActions;
};
VirtualClock& Clock();

}  // namespace Host
