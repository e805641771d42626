/*
 * Checks the main loop and what runs on it: animations, timers, modal loops, deferred tasks,
 * starting and stopping, and the clock. Time is simulated, so Settle(100ms) lets the loop work
 * through that much time and the results can be compared closely. CBusyProbe brings an animation,
 * a drag, a timer and a change listener together in one view. The parameterized test uses it to
 * destroy a view from inside each of fifteen callbacks.
 */
#include "engine/questions/callbacks.h"
#include "gui/toolkit/input/drag.h"
#include "gui/toolkit/input/focus_chain.h"
#include "gui/toolkit/loop/clock.h"
#include "gui/toolkit/loop/timers.h"
#include "gui/toolkit/render/render_manager.h"
#include "gui/toolkit/toolkit.h"
#include "tests/unit/toolkit/probe.h"

namespace {

using namespace Host;
using testing::Contains;
using testing::ElementsAre;
using Loop = ToolkitTest;

// A probe with every kind of work in progress.
class CBusyProbe : public CProbe, public CAnimationListener {
 public:
  explicit CBusyProbe(CView* Parent) : CProbe(Parent, "P") {
    // Moving the view sideways gives the note "task", which makes the drag mover a source of it.
    GetView()->AddListener(GetView(), VIEW_X_CHANGED, [this] { Note("task"); });
  }

  void OnAnimationStep(uint32_t, double Fraction) override {
    // Fractions are always stored, but the note is written only if a test waits for it, as it
    // would otherwise swamp the others.
    Steps.push_back(Fraction);
    if (Trigger == "step") Note("step");
  }
  void OnAnimationEnd(uint32_t) override { Note("end"); }
  void OnAnimationRestart(uint32_t) override { Note("restart"); }
  void OnAnimationKeyframe(uint32_t, size_t Index) override { Note("keyframe", std::to_string(Index)); }

  std::vector<double> Steps;
  CAnimation Animation{GetView(), this, 400};
  CDragMover Mover{GetView()};
  TimerHandle Timer;
};

TEST_F(Loop, AnimationsRunPauseReverseAndPingPong) {
  auto* Probe = Create<CBusyProbe>(Content());
  CAnimation& Animation = Probe->Animation;
  // Keyframe 2 is reached at 50 percent of the 400 ms.
  Animation.Keyframes[2] = 50;
  Animation.Start();
  // A second start of a running animation must neither double its steps nor its end.
  Animation.Start();
  Settle(100ms);
  EXPECT_NEAR(Probe->Steps.back(), 0.25, 0.03);
  Animation.Stop();
  Settle(1s);
  Animation.Resume();
  Settle(100ms);
  // The second spent stopped does not count: 100 ms before and 100 ms after make half of 400.
  EXPECT_NEAR(Probe->Steps.back(), 0.5, 0.03);
  Settle(1s);
  EXPECT_EQ(Probe->Steps.back(), 1.0);
  EXPECT_THAT(Happenings(), ElementsAre("P keyframe2", "P end"));

  Animation.Reverse = Animation.PingPong = true;
  Animation.Start();
  Settle(100ms);
  // Runs from 1 down, so 100 ms lead to 0.75. At 500 ms it has turned at 0 and is back up at 0.25,
  // and passing the half mark on this run gives no keyframe note.
  EXPECT_NEAR(Probe->Steps.back(), 0.75, 0.03);
  Settle(400ms);
  EXPECT_NEAR(Probe->Steps.back(), 0.25, 0.05);
  EXPECT_THAT(Happenings(), ElementsAre("P end", "P restart"));
}

TEST_F(Loop, TimersCatchUpAndEndWithTheirHandle) {
  int Fast = 0;
  int Slow = 0;
  TimerHandle FastTimer = CTimerManager::GetInstance().AddCallbackTimer(nullptr, 1, [&] { ++Fast; });
  const TimerHandle SlowTimer = CTimerManager::GetInstance().AddCallbackTimer(nullptr, 10, [&] { ++Slow; });
  // The clock jumps without the loop running. At 370 ms the three ticks of 100 ms that are due
  // arrive together, and at 420 ms the fourth.
  Clock().Advance(350ms);
  Settle(20ms);
  EXPECT_EQ(Fast, 3);
  Settle(50ms);
  EXPECT_EQ(Fast, 4);
  // Dropping the handle ends the timer. The slow one keeps its handle and fires twice in the 2420
  // ms.
  FastTimer = {};
  Settle(2s);
  EXPECT_EQ(Fast, 4);
  EXPECT_EQ(Slow, 2);
}

TEST_F(Loop, TimersAnimationsAndPaintingGoOnInAModalLoopButPageRefreshesWait) {
  CApplication& Application = CApplication::GetInstance();
  auto* Probe = Create<CBusyProbe>(Content());
  int Ticks = 0;
  int Depth = 0;
  bool Refreshed = false;
  const TimerHandle Opener = CTimerManager::GetInstance().AddCallbackTimer(nullptr, 1, [&] {
    if (Refreshed) return;
    ++Depth;
    Application.RequestPageRefresh([&] { Refreshed = true; });
    Probe->Animation.Start();
    // Does not return until the modal loop ends, so the timer callback stays on the stack. Depth
    // remaining 1 shows that the timer does not enter its own callback again.
    Application.RunModal();
    --Depth;
  });
  const TimerHandle Counter = CTimerManager::GetInstance().AddCallbackTimer(nullptr, 1, [&] { ++Ticks; });
  Settle(550ms);
  Probe->GetView()->SetBackgroundColour(0xFF123456);
  Settle(500ms);
  EXPECT_EQ(Depth, 1);
  EXPECT_EQ(Ticks, 9);  // The tenth waits for the dialog.
  EXPECT_THAT(Happenings(), ElementsAre("P end"));
  EXPECT_EQ(Screen().At(5, 5), 0x123456u);
  // The refresh was requested before the dialog opened and still has to wait for the outer loop.
  EXPECT_FALSE(Refreshed);

  // Starts a second modal loop on top of the first. One call of EndModal is enough to leave both,
  // after which the refresh runs and keeps the opener from starting over.
  RunInLoop([&] { Application.RunModal(); });
  Application.EndModal();
  Settle();
  EXPECT_EQ(Depth, 0);
  EXPECT_TRUE(Refreshed);
}

// Long work in a dialog repaints this way, and the dialog must go on when the work is done.
TEST_F(Loop, OnePassOfTheModalLoopRepaintsAndEndsOnlyItself) {
  CApplication& Application = CApplication::GetInstance();
  bool DialogOpen = false;
  std::vector<uint32_t> Shown;
  const TimerHandle Work = CTimerManager::GetInstance().AddCallbackTimer(nullptr, 1, [&] {
    if (!DialogOpen || Shown.size() == 2) return;
    AddView(Content(), 0, 0, 10, 10, Shown.empty() ? 0xFF00FF00 : 0xFF0000FF);
    // Must be set before RunModal, which then makes one pass and returns. The screen already shows
    // the new view at that point.
    const ScopedValue Once(gRunModalOnce, true);
    Application.RunModal();
    Shown.push_back(Screen().At(5, 5));
  });
  RunInLoop([&] {
    DialogOpen = true;
    Application.RunModal();
    DialogOpen = false;
  });
  Settle(500ms);
  EXPECT_THAT(Shown, ElementsAre(0x00FF00u, 0x0000FFu));
  // The single passes ran inside the dialog's loop and did not end it.
  EXPECT_TRUE(DialogOpen);
  Application.EndModal();
  Settle();
  EXPECT_FALSE(DialogOpen);
}

TEST_F(Loop, TasksRunNewestFirstAndOnceForABurst) {
  std::string Order;
  Ref<CDeferredTask> Newest;
  const Ref Oldest = MakeRef<CDeferredTask>(Content(), [&] {
    Order += 'o';
    Newest->Schedule();
  });
  Ref Doomed = MakeRef<CDeferredTask>(Content(), [&] { Order += 'd'; });
  Newest = MakeRef<CDeferredTask>(Content(), [&] {
    Order += 'n';
    Doomed = nullptr;
  });
  // Oldest is scheduled twice but runs once. The order is "n", which destroys Doomed before its
  // turn, then "o", which schedules Newest again, then "n".
  for (CDeferredTask* Task : {Oldest, Doomed, Newest, Oldest}) Task->Schedule();
  Settle();
  EXPECT_EQ(Order, "non");
}

class Suicide : public ToolkitTest, public testing::WithParamInterface<const char*> {};

TEST_P(Suicide, AViewMayDestroyItselfAndItsParentFromAnyCallback) {
  CView* Parent = AddView(Content(), 0, 0, 200, 200);
  auto* Other = Create<CProbe>(Content(), "Other", 300, 0);
  const Weak Probe = Create<CBusyProbe>(Parent);
  Probe->Trigger = GetParam();
  // Removing the parent destroys the probe while its own callback is running. The weak handle
  // covers a callback that comes again after the parent is gone.
  Probe->Reaction = [Doomed = Weak(Parent)] {
    if (Doomed) Doomed->RemoveFromParent();
  };
  Probe->TakesKeys = false;
  Probe->Timer = CTimerManager::GetInstance().AddViewTimer(Probe->GetView(), 7);
  Probe->Animation.Start();
  Probe->Mover.Begin();
  // Lets the drag move the view by up to 5 pixels, enough for the "task" note.
  Probe->Mover.LimitsX = Probe->Mover.LimitsY = {0, 5};
  CRenderManager::GetInstance().SetDefaultKeyTarget(Probe->GetView());
  CFocusChain::GetInstance().SetFocus(Other->GetView());

  // Together these inputs, and the time they take, cause each callback named in the parameter
  // list. The ones after the destruction also show that focus, hover and default key target no
  // longer lead to the probe.
  Mouse().Click(10, 10);
  Keyboard().Press(u'x');
  Mouse().Click(10, 10, PointerButton::Middle);
  Mouse().Drag(10, 10, 600, 600);
  Mouse().Click(310, 10);
  Keyboard().Press(u'x');
  EXPECT_FALSE(Probe);
  // Proves that the callback really ran, since the probe could otherwise have vanished for another
  // reason.
  EXPECT_THAT(Happenings(), Contains(testing::StartsWith(std::string("P ") + GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Loop, Suicide,
                         testing::Values("enter", "leave", "down", "up", "click", "drag", "third", "elsewhere", "focus",
                                         "blur", "key", "timer", "step", "end", "task"));

TEST(Toolkit, StartsAndStopsManyTimesAndKeepsNoMemory) {
  size_t InUse = 0;
  for (int Run = 0; Run < 4; ++Run) {
    StartBareToolkit();
    const Weak Probe = Create<CBusyProbe>(CRenderManager::GetInstance().GetRootView()->GetFirstChild());
    Probe->Trigger = "click";
    // The exit is requested from inside the loop, by the click sent below.
    Probe->Reaction = [] { CApplication::GetInstance().RequestExit(); };
    Cpu().Start([] { CApplication::GetInstance().Run(); });
    Mouse().Click(10, 10);
    ASSERT_TRUE(Cpu().RunToEnd());
    StopToolkit();
    EXPECT_FALSE(Probe);
    EXPECT_FALSE(Mouse().Active);
    EXPECT_EQ(Screen().At(500, 500), 0u);
    // The first run sets the mark; the later ones must come back to the same number of bytes.
    if (Run > 0) {
      EXPECT_EQ(Pool().BytesInUse(), InUse);
    }
    InUse = Pool().BytesInUse();
  }
}

TEST(Toolkit, ClockSurvivesACounterThatStandsStill) {
  Chipset().CounterRuns = false;
  // Both calls have to return, with the same time, although the counter never advances.
  EXPECT_EQ(GetMilliseconds(), GetMilliseconds());
}

TEST(Toolkit, ClockDoesNotOverflow) {
  const uint64_t Year = uint64_t{365} * 24 * 3600;
  // At usual counter rates, multiplying a hundred years of ticks by 1000 before dividing would
  // exceed 64 bits. The extra half second must survive as 500 ms.
  EXPECT_EQ(TscToMilliseconds(100 * Year * GetTscFrequency() + GetTscFrequency() / 2), 100 * Year * 1000 + 500);
}

}  // namespace
