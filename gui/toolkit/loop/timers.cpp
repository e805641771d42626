#include "gui/toolkit/loop/timers.h"

#include "gui/toolkit/loop/clock.h"
#include "gui/toolkit/views/view.h"

CTimer::CTimer(CView* Owner, uint32_t Period, std::function<void()> Callback)
    : mOwner(Owner), mHasOwner(Owner), mPeriod(Period), mRemaining(Period), mCallback(std::move(Callback)) {}

CTimer::~CTimer() { CTimerManager::GetInstance().RemoveTimer(this); }

// The count stays at zero while the callback runs, so a modal loop inside it does not call it again.
void CTimer::Tick() {
  if (mRemaining == 0 || --mRemaining != 0) return;
  const Ref Self = this;
  const Ref Owner = mOwner.Lock();
  if (mHasOwner && !Owner) return;
  mCallback();
  mRemaining = mPeriod;
}

CTimerManager& CTimerManager::GetInstance() {
  static auto* const Instance = new CTimerManager;
  return *Instance;
}

TimerHandle CTimerManager::AddCallbackTimer(CView* Owner, uint32_t Ticks, std::function<void()> Callback) {
  // Time that went by without timers, as between two runs of setup, is not to be caught up on.
  if (mTimers.empty()) mLastTick = GetMilliseconds();
  const TimerHandle Timer = new CTimer(Owner, Ticks, std::move(Callback));
  mTimers.emplace_back(Timer.Get());
  return Timer;
}

TimerHandle CTimerManager::AddViewTimer(CView* View, uint32_t Ticks, uint32_t TimerId) {
  return AddCallbackTimer(View, Ticks, [View, TimerId] { View->OnTimer(TimerId); });
}

void CTimerManager::RemoveTimer(const CTimer* Timer) {
  std::erase_if(mTimers, [Timer](const Weak<CTimer>& Entry) { return Entry.RefersTo(Timer); });
}

// Each tick is booked before it runs, or a modal loop in one of its callbacks would run it again.
void CTimerManager::FireTimers() {
  const uint64_t Now = GetMilliseconds();
  while (!mTimers.empty() && mLastTick + TickMilliseconds <= Now) {
    mLastTick += TickMilliseconds;
    OnTimer();
  }
}

void CTimerManager::OnTimer() {
  const auto Timers = mTimers;  // The callbacks may add and remove some.
  for (CTimer* Timer : Timers) {
    if (Timer) Timer->Tick();
  }
}
