// Periodic timers, counted in ticks of 100 ms and fired from the application's loops.
#pragma once

#include <functional>
#include <vector>

#include "gui/toolkit/views/ref.h"

class CView;

class CTimer : public CCounted {
 private:
  friend class CTimerManager;

  CTimer(CView* Owner, uint32_t Period, std::function<void()> Callback);
  ~CTimer() override;
  void Tick();

  Weak<CView> mOwner;
  const bool mHasOwner;
  const uint32_t mPeriod;
  uint32_t mRemaining;
  std::function<void()> mCallback;
};

// A timer runs for as long as its handle is kept. Assigning another handle, or `{}`, removes it.
using TimerHandle = Ref<CTimer>;

class CTimerManager {
 public:
  static constexpr uint32_t TickMilliseconds = 100;
  static constexpr uint32_t TicksPerSecond = 1000 / TickMilliseconds;

  static CTimerManager& GetInstance();

  // `Owner`, which may be null, is kept alive during the callback, and the timer ends with it. A callback that runs a
  // modal loop is not called again until it has returned. A period of 0 never comes round.
  [[nodiscard]] TimerHandle AddCallbackTimer(CView* Owner, uint32_t Ticks, std::function<void()> Callback);
  // Calls the view's `OnTimer`.
  [[nodiscard]] TimerHandle AddViewTimer(CView* View, uint32_t Ticks, uint32_t TimerId = 0);

  // Runs every tick that has come due since the last call.
  void FireTimers();

 private:
  friend class CTimer;

  void OnTimer();
  // A timer ends when the last copy of its handle goes.
  void RemoveTimer(const CTimer* Timer);

  std::vector<Weak<CTimer>> mTimers;
  uint64_t mLastTick = 0;
};
