#include "gui/toolkit/loop/animation.h"

#include <algorithm>

#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/loop/clock.h"
#include "gui/toolkit/views/view.h"

CAnimation::CAnimation(CView* Owner, CAnimationListener* Listener, uint32_t Duration, EasingFunction Easing,
                       uint32_t ListenerId)
    : Duration(Duration), Easing(Easing), mOwner(Owner), mListener(Listener), mListenerId(ListenerId) {}

CAnimation::~CAnimation() {
  if (mActive) CAnimationManager::GetInstance().Remove(this);
}

void CAnimation::Activate() {
  mPauseTime.reset();
  ++mRun;
  if (!std::exchange(mActive, true)) CAnimationManager::GetInstance().Enter(this);
}

void CAnimation::Start() {
  mStartTime = GetMilliseconds();
  Activate();
  const Ref Owner = mOwner;
  mListener->OnAnimationStart(mListenerId);
}

void CAnimation::Stop() {
  if (!std::exchange(mActive, false)) return;
  mPauseTime = GetMilliseconds();
  ++mRun;
  CAnimationManager::GetInstance().Remove(this);
}

void CAnimation::Resume() {
  if (!mPauseTime) return;
  mStartTime += GetMilliseconds() - *mPauseTime;
  Activate();
}

void CAnimation::Advance(uint64_t Now) {
  const Ref Owner = mOwner;
  const uint32_t Run = mRun;
  const uint64_t Elapsed = Now - mStartTime;
  for (size_t Index = 0; Index < Keyframes.size(); ++Index) {
    if (!Keyframes[Index] || *Keyframes[Index] > Elapsed) continue;
    Keyframes[Index].reset();
    mListener->OnAnimationKeyframe(mListenerId, Index);
  }
  if (mRun != Run || Elapsed < Delay) return;
  if (Elapsed - Delay >= Duration) return Finish(Now);
  Step(static_cast<double>(Elapsed - Delay) / Duration);
}

void CAnimation::Step(double Fraction) {
  mProgress = Reverse ? 1 - Fraction : Fraction;
  mListener->OnAnimationStep(mListenerId, Easing(mProgress));
}

// What comes next is settled before the listener hears of the end: it may start the animation again, or run a modal
// loop.
void CAnimation::Finish(uint64_t Now) {
  mStartTime = Now;
  if (!Repeat && !PingPong) {
    Stop();
    mPauseTime.reset();
  }
  const uint32_t Run = mRun;
  Step(1);
  if (mRun == Run) mListener->OnAnimationEnd(mListenerId);
  if (mRun == Run && PingPong) {
    Reverse = !Reverse;
    mListener->OnAnimationRestart(mListenerId);
  }
}

CAnimationManager& CAnimationManager::GetInstance() {
  static auto* const Instance = new CAnimationManager;
  return *Instance;
}

CAnimationManager::CAnimationManager() {
  CApplication::GetInstance().AddEventHandler(LoopEvent::Animation, [] { GetInstance().Tick(); });
}

void CAnimationManager::Enter(CAnimation* Animation) {
  const auto Free = std::ranges::find(mSlots, nullptr);
  (Free == mSlots.end() ? mSlots.emplace_back() : *Free) = Animation;
  CApplication::GetInstance().RaiseEvent(LoopEvent::Animation);
}

void CAnimationManager::Remove(CAnimation* Animation) { std::ranges::replace(mSlots, Animation, nullptr); }

void CAnimationManager::Tick() {
  for (size_t Slot = 0; Slot < mSlots.size(); ++Slot) {
    if (!mSlots[Slot]) continue;
    // The next tick is asked for first, so that animations go on in a modal loop that a listener opens.
    CApplication::GetInstance().RaiseEvent(LoopEvent::Animation);
    mSlots[Slot]->Advance(GetMilliseconds());
  }
}

bool CAnimationManager::IsInTransition() const {
  return std::ranges::any_of(mSlots, [](const CAnimation* Slot) { return Slot && !Slot->Repeat && !Slot->PingPong; });
}
