// Animations: a progress from 0 to 1 over a span of time, handed to a listener once per loop pass.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "gui/toolkit/views/ref.h"

class CView;

// The id is the owner's choice, so that one listener can serve several animations.
class CAnimationListener {
 public:
  virtual void OnAnimationStart(uint32_t /*Id*/) {}
  virtual void OnAnimationEnd(uint32_t /*Id*/) {}
  virtual void OnAnimationStep(uint32_t Id, double Fraction) = 0;
  virtual void OnAnimationRestart(uint32_t /*Id*/) {}
  virtual void OnAnimationKeyframe(uint32_t /*Id*/, size_t /*Index*/) {}

 protected:
  ~CAnimationListener() = default;
};

using EasingFunction = double (*)(double Progress);

constexpr double EaseLinear(double Progress) { return Progress; }
constexpr double EaseOutQuad(double Progress) { return Progress * (2 - Progress); }
constexpr double EaseInCubic(double Progress) { return Progress * Progress * Progress; }

// The point at `Fraction` of the way, truncated towards zero.
constexpr int32_t Interpolate(int32_t From, int32_t To, double Fraction) {
  return static_cast<int32_t>((static_cast<double>(To) - From) * Fraction + From);
}

// A member of the element that it animates; it leaves the manager when it is destroyed.
class CAnimation {
 public:
  static constexpr size_t KeyframeCount = 5;

  // `Owner` is the view of that element, which is kept alive while the listener runs.
  CAnimation(CView* Owner, CAnimationListener* Listener, uint32_t Duration, EasingFunction Easing = EaseLinear,
             uint32_t ListenerId = 0);
  ~CAnimation();
  CAnimation(const CAnimation&) = delete;
  CAnimation& operator=(const CAnimation&) = delete;

  // Starts from the beginning.
  void Start();
  // Halts where it is, without telling the listener; `Resume` goes on from there.
  void Stop();
  void Resume();
  bool IsActive() const { return mActive; }
  double GetProgress() const { return mProgress; }

  uint32_t Duration;  // Like all times here, in milliseconds.
  uint32_t Delay = 0;
  bool Repeat = false;
  bool Reverse = false;
  bool PingPong = false;
  EasingFunction Easing;
  std::array<std::optional<uint32_t>, KeyframeCount> Keyframes;  // Each is cleared when it has fired.

 private:
  friend class CAnimationManager;

  void Advance(uint64_t Now);
  void Step(double Fraction);
  void Activate();
  void Finish(uint64_t Now);

  CView* const mOwner;
  CAnimationListener* const mListener;
  const uint32_t mListenerId;
  uint64_t mStartTime = 0;
  std::optional<uint64_t> mPauseTime;
  uint32_t mRun = 0;  // Counts starts and stops, to notice those made by the listener.
  double mProgress = 0;
  bool mActive = false;
};

class CAnimationManager {
 public:
  static CAnimationManager& GetInstance();

  // Advances every active animation.
  void Tick();
  // Whether an animation is running that will end by itself.
  bool IsInTransition() const;

 private:
  friend class CAnimation;

  CAnimationManager();
  void Enter(CAnimation* Animation);
  void Remove(CAnimation* Animation);

  std::vector<CAnimation*> mSlots;  // Freed slots are null, so that a tick survives removals.
};
